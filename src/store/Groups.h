#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Public groups (组别) and the scope of a tier (参与范围): who may win what, in the open. A participant holds
// zero or more group names, stored joined with ";" in tb_Name.Groups; a tier's scope is stored in
// tb_Prize.Scope as the sealed list writes it: "全部" (or empty), "仅:A;B" (only people in one of those
// groups) or "除:C" (everyone but people in C). There is nothing per person beyond the groups.
namespace Groups {

inline const QString AllText = QStringLiteral("全部");
inline const QString OnlyTag = QStringLiteral("仅");
inline const QString ExceptTag = QStringLiteral("除");

// The groups of a cell or a typed line: split at ";" and "；", each trimmed, empty ones and repeats dropped,
// in the order given.
[[nodiscard]] QStringList Split(const QString& text);
// As stored and sealed: joined with ";".
[[nodiscard]] QString Join(const QStringList& groups);
// The same text with its groups cleaned as Split does.
[[nodiscard]] inline QString Normalized(const QString& text)
{
    return Join(Split(text));
}

struct Scope
{
    enum class Kind : std::uint8_t
    {
        All,
        Only,
        Except,
    };
    Kind kind = Kind::All;
    QStringList groups;

    // "全部", "仅:A;B" or "除:C"; a scope of no groups is 全部.
    [[nodiscard]] QString Stored() const;
    // "全部", "仅 A、B" or "除 C": as the prize list and the stage name it.
    [[nodiscard]] QString Display() const;
    // "全部", "A、B" or "除 C": the stage's words after "参与范围：".
    [[nodiscard]] QString StageDisplay() const;
    // Whether someone with these groups is in the scope.
    [[nodiscard]] bool Admits(const QStringList& personGroups) const;
    friend bool operator==(const Scope&, const Scope&) = default;
};

// A stored scope read back; empty or unknown text is 全部.
[[nodiscard]] Scope ParseScope(const QString& stored);
// A stored scope that is no scope at all (neither empty, 全部, 仅:… nor 除:…).
[[nodiscard]] bool IsScopeText(const QString& stored);

// Whether someone with these groups may be drawn for a tier of this scope, with these groups kept out of
// every tier.
[[nodiscard]] bool Eligible(const QStringList& personGroups, const Scope& scope, const QStringList& excluded);

} // namespace Groups
