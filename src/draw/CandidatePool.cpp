/*
 * Keeps a roll's candidates as parallel vectors of row id, number and name end offset, plus one
 * byte buffer that holds every name's UTF-8 back to back. Append fills them in load order.
 * PutInCanonicalOrder then reorders all four together by number and row and stores the hash of the
 * numbers, so it must run after the last Append and before Sha256Hex is read. Name slices the
 * buffer between two end offsets and decodes only that name; Names and WidestNames build on it.
 */
#include "draw/CandidatePool.h"

#include "draw/DrawRecord.h"

#include <algorithm>
#include <cstdint>
#include <utility>

void CandidatePool::Clear()
{
    // The buffers keep their room: the next roll's pool is about as large, and growing a million-name
    // buffer again costs a tenth of the load.
    m_text.resize(0);
    m_ends.clear();
    m_ids.clear();
    m_serials.clear();
    // The hash goes with the pool: it stays empty until PutInCanonicalOrder runs on the new
    // candidates.
    m_sha256.clear();
}

void CandidatePool::Append(qint64 id, qint64 serialNo, const char* utf8, qsizetype bytes)
{
    m_text.append(utf8, bytes);
    // Only the end offset is stored, since a name begins where the previous one ends: names "Al"
    // then "Bo" give text "AlBo" and ends {2, 4}.
    m_ends.push_back(m_text.size());
    m_ids.push_back(id);
    m_serials.push_back(serialNo);
}

void CandidatePool::PutInCanonicalOrder()
{
    const std::size_t count = m_ids.size();
    bool ordered = true;
    // A pool already strictly ascending by (number, row), as one loaded in number order is, skips
    // the rebuild; the loop stops at the first pair out of order.
    for (std::size_t i = 1; i < count && ordered; ++i)
        ordered = std::pair(m_serials[i - 1], m_ids[i - 1]) < std::pair(m_serials[i], m_ids[i]);
    if (!ordered) {
        // Sorting indices instead of the data lets the four parallel arrays be permuted together
        // in one pass afterwards.
        std::vector<std::uint32_t> order(count);
        for (std::size_t i = 0; i < count; ++i)
            order[i] = static_cast<std::uint32_t>(i);
        std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
            return std::pair(m_serials[a], m_ids[a]) < std::pair(m_serials[b], m_ids[b]);
        });
        QByteArray text;
        text.reserve(m_text.size());
        std::vector<qsizetype> ends;
        std::vector<qint64> ids;
        std::vector<qint64> serials;
        ends.reserve(count);
        ids.reserve(count);
        serials.reserve(count);
        for (const std::uint32_t i : order) {
            // Each name is copied by its old offsets into fresh buffers, so a name's bytes, its id
            // and its number stay at one index.
            const qsizetype begin = i == 0 ? 0 : m_ends[i - 1];
            text.append(m_text.constData() + begin, m_ends[i] - begin);
            ends.push_back(text.size());
            ids.push_back(m_ids[i]);
            serials.push_back(m_serials[i]);
        }
        m_text = std::move(text);
        m_ends = std::move(ends);
        m_ids = std::move(ids);
        m_serials = std::move(serials);
    }
    // The hash is computed on every call, whether the pool was reordered or not.
    m_sha256 = DrawRecord::PoolSha256Hex(m_serials);
}

QString CandidatePool::Name(qsizetype index) const
{
    // Example: with ends {2, 4}, index 1 begins at byte 2 and runs to byte 4.
    const qsizetype begin = index == 0 ? 0 : m_ends[static_cast<std::size_t>(index - 1)];
    return QString::fromUtf8(m_text.constData() + begin, m_ends[static_cast<std::size_t>(index)] - begin);
}

QStringList CandidatePool::Names() const
{
    QStringList names;
    names.reserve(Size());
    for (qsizetype i = 0; i < Size(); ++i)
        names.append(Name(i));
    return names;
}

namespace {

// A name's width in twentieths of the font size, estimated from its UTF-8 bytes: a one-byte character
// (Latin letters, digits) about 0.55, a two-byte one (accented Latin, Cyrillic) 0.6, a three- or
// four-byte one (Chinese, Japanese, Korean, full-width forms) 1.
qsizetype EstimatedWidth(const char* utf8, qsizetype bytes)
{
    qsizetype width = 0;
    // Only lead bytes add width; continuation bytes (0x80 to 0xBF) add nothing, so each character
    // counts once: "Li" gives 22, a three-byte Chinese character 20.
    for (qsizetype i = 0; i < bytes; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80)
            width += 11;
        else if (byte >= 0xE0)
            width += 20;
        else if (byte >= 0xC0)
            width += 12;
    }
    return width;
}

} // namespace

QStringList CandidatePool::WidestNames(qsizetype count) const
{
    std::vector<std::pair<qsizetype, qsizetype>> lengths; // (estimated width, index)
    lengths.reserve(m_ends.size());
    for (qsizetype i = 0; i < Size(); ++i) {
        const qsizetype begin = i == 0 ? 0 : m_ends[static_cast<std::size_t>(i - 1)];
        lengths.emplace_back(EstimatedWidth(m_text.constData() + begin, m_ends[static_cast<std::size_t>(i)] - begin),
                             i);
    }
    // A negative count keeps no names, and a count past the pool keeps every name.
    const auto kept = std::min<std::size_t>(lengths.size(), static_cast<std::size_t>(std::max<qsizetype>(count, 0)));
    // nth_element moves the kept widest entries to the front without sorting the rest; among
    // themselves they come in no particular order, and ties at the cut fall either way.
    std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(kept), lengths.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList names;
    for (std::size_t i = 0; i < kept; ++i)
        names.append(Name(lengths[i].second));
    return names;
}
