#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The candidates of a roll: each participant's row id, number in the sealed list and title, the titles kept
// as their stored UTF-8 bytes in one buffer. In canonical order once put there: by number, ascending. A million names
// load without an allocation per name and take a fraction of the memory of a list of strings; a name becomes a string
// only when a tick draws it.
class CandidatePool
{
public:
    void Clear();
    void Append(qint64 id, qint64 serialNo, const char* utf8, qsizetype bytes);
    // Puts the candidates in ascending order of their numbers (then of their rows) and notes the pool's
    // hash: what the draw selects from and what the record says of it.
    void PutInCanonicalOrder();

    [[nodiscard]] qsizetype Size() const noexcept { return static_cast<qsizetype>(m_ids.size()); }
    [[nodiscard]] bool IsEmpty() const noexcept { return m_ids.empty(); }
    [[nodiscard]] qint64 Id(qsizetype index) const { return m_ids[static_cast<std::size_t>(index)]; }
    [[nodiscard]] qint64 SerialNo(qsizetype index) const { return m_serials[static_cast<std::size_t>(index)]; }
    [[nodiscard]] const std::vector<qint64>& SerialNos() const noexcept { return m_serials; }
    // SHA-256 of the numbers ascending, each in decimal and a line feed (hex); noted by PutInCanonicalOrder.
    [[nodiscard]] const QByteArray& Sha256Hex() const noexcept { return m_sha256; }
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
    std::vector<qint64> m_serials;
    QByteArray m_sha256;
};
