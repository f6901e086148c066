/*
 * Turns group text into clean lists and reads, writes and shows a tier's scope. Split cleans a
 * list, and Stored, Display and StageDisplay write a Scope in three forms. ParseScope reads Stored
 * text back, and Eligible combines groups kept out of every tier with Scope::Admits.
 */
#include "store/Groups.h"

#include <algorithm>
#include <utility>

namespace Groups {

QStringList Split(const QString& text)
{
    QStringList groups;
    // The text is copied because replace changes it in place. For example, "A； B;;A" gives ["A",
    // "B"].
    for (const QString& part : QString(text).replace(u'；', u';').split(u';')) {
        const QString group = part.trimmed();
        if (!group.isEmpty() && !groups.contains(group))
            groups << group;
    }
    return groups;
}

QString Join(const QStringList& groups)
{
    return groups.join(u';');
}

QString Scope::Stored() const
{
    if (kind == Kind::All || groups.isEmpty())
        return AllText;
    return (kind == Kind::Only ? OnlyTag : ExceptTag) + u':' + Join(groups);
}

QString Scope::Display() const
{
    if (kind == Kind::All || groups.isEmpty())
        return AllText;
    return (kind == Kind::Only ? OnlyTag : ExceptTag) + u' ' + groups.join(QStringLiteral("、"));
}

QString Scope::StageDisplay() const
{
    if (kind == Kind::Only && !groups.isEmpty())
        return groups.join(QStringLiteral("、"));
    return Display();
}

bool Scope::Admits(const QStringList& personGroups) const
{
    if (kind == Kind::All || groups.isEmpty())
        return true;
    const bool inOne =
        std::any_of(groups.cbegin(), groups.cend(), [&](const QString& group) { return personGroups.contains(group); });
    // Except admits a person who is in no listed group, including someone with no groups at all.
    return kind == Kind::Only ? inOne : !inOne;
}

Scope ParseScope(const QString& stored)
{
    Scope scope;
    const QString text = stored.trimmed();
    for (const auto& [tag, kind] : {std::pair{OnlyTag, Scope::Kind::Only}, std::pair{ExceptTag, Scope::Kind::Except}}) {
        // Either colon, half- or full-width, follows the tag. Both are one character, so
        // mid(tag.size() + 1) skips the tag and its colon.
        if (text.startsWith(tag + u':') || text.startsWith(tag + u'：')) {
            scope.groups = Split(text.mid(tag.size() + 1));
            scope.kind = scope.groups.isEmpty() ? Scope::Kind::All : kind;
        }
    }
    return scope;
}

bool IsScopeText(const QString& stored)
{
    const QString text = stored.trimmed();
    // "仅:" with no groups parses to All, but it is neither empty nor 全部, so it counts as no scope.
    return text.isEmpty() || text == AllText || ParseScope(text).kind != Scope::Kind::All;
}

bool Eligible(const QStringList& personGroups, const Scope& scope, const QStringList& excluded)
{
    // Excluded groups are checked first and override even an Only scope that names the same group.
    if (std::any_of(excluded.cbegin(), excluded.cend(),
                    [&](const QString& group) { return personGroups.contains(group); }))
        return false;
    return scope.Admits(personGroups);
}

} // namespace Groups
