#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The candidates of a roll: each participant's row id and title, the titles kept as their stored UTF-8
// bytes in one buffer. A million names load without an allocation per name and take a fraction of the
// memory of a list of strings; a name becomes a string only when a tick draws it.
class CandidatePool
{
public:
    void Clear();
    void Append(qint64 id, const char* utf8, qsizetype bytes);

    [[nodiscard]] qsizetype Size() const noexcept { return static_cast<qsizetype>(m_ids.size()); }
    [[nodiscard]] bool IsEmpty() const noexcept { return m_ids.empty(); }
    [[nodiscard]] qint64 Id(qsizetype index) const { return m_ids[static_cast<std::size_t>(index)]; }
    [[nodiscard]] QString Name(qsizetype index) const;
    // Every name, in pool order.
    [[nodiscard]] QStringList Names() const;
    // The names that look widest, at most count of them, by an estimate from their bytes: a Chinese
    // character (three bytes) counts about as wide as two Latin letters (one byte each). The stage
    // measures these with its font.
    [[nodiscard]] QStringList WidestNames(qsizetype count) const;

private:
    QByteArray m_text;
    std::vector<qsizetype> m_ends; // where each name's bytes end in m_text
    std::vector<qint64> m_ids;
};
