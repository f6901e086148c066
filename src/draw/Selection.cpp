/*
 * Turns a key into a choice anyone can repeat. KeyWords hashes the key with a growing block
 * counter into 64-bit words. Below turns those words into unbiased whole numbers. SelectSlots runs
 * the partial shuffle over slot numbers, and select maps those slots to pool values. NewKey
 * supplies a fresh 32-byte key from OpenSSL.
 */
#include "draw/Selection.h"

#include "app/AppError.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <openssl/rand.h>

#include <algorithm>
#include <unordered_map>

namespace DrawSelection {

quint64 KeyWords::Next()
{
    // m_used starts at 4, so the first call computes block 0 before any word is read.
    if (m_used == 4) {
        QByteArray input = m_key;
        char block[8];
        qToBigEndian(m_block++, block);
        input.append(block, sizeof block);
        const QByteArray digest = QCryptographicHash::hash(input, QCryptographicHash::Sha256);
        for (int i = 0; i < 4; ++i)
            m_words[i] = qFromBigEndian<quint64>(digest.constData() + 8 * i);
        m_used = 0;
    }
    return m_words[m_used++];
}

quint64 KeyWords::Below(quint64 bound)
{
    // 2^64 mod bound, in 64-bit arithmetic: (2^64 − bound) mod bound.
    const quint64 excess = (quint64{0} - bound) % bound;
    for (;;) {
        const quint64 word = Next();
        // The words from 2^64 − excess up would make the low numbers likelier: passed over.
        if (excess == 0 || word < quint64{0} - excess)
            return word % bound;
    }
}

std::vector<quint64> SelectSlots(quint64 m, const QByteArray& key, qsizetype k)
{
    // A negative k counts as 0, and a k above m is clamped to m.
    const auto count = std::min<quint64>(static_cast<quint64>(std::max<qsizetype>(k, 0)), m);
    KeyWords words(key);
    // Slot s holds the slot moved[s] when the shuffle moved something there, else itself.
    std::unordered_map<quint64, quint64> moved;
    moved.reserve(static_cast<std::size_t>(2 * count));
    const auto at = [&](quint64 slot) {
        const auto found = moved.find(slot);
        return found == moved.end() ? slot : found->second;
    };
    std::vector<quint64> chosen;
    chosen.reserve(static_cast<std::size_t>(count));
    for (quint64 i = 0; i < count; ++i) {
        // m − i stays at least 1 because i < count ≤ m, which keeps Below's bound valid.
        const quint64 j = i + words.Below(m - i);
        const quint64 atI = at(i);
        const quint64 atJ = at(j);
        // Both slots are read before either is written, so when j equals i the slot keeps its
        // value.
        moved[j] = atI;
        moved[i] = atJ;
        chosen.push_back(atJ);
    }
    return chosen;
}

std::vector<qint64> select(const std::vector<qint64>& pool, const QByteArray& key, qsizetype k)
{
    std::vector<qint64> chosen;
    for (const quint64 slot : SelectSlots(pool.size(), key, k))
        chosen.push_back(pool[slot]);
    return chosen;
}

QByteArray NewKey()
{
    QByteArray key(32, Qt::Uninitialized);
    // RAND_bytes returns 1 only on success.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1)
        throw AppError(QStringLiteral("系统的随机数发生器不可用，无法抽奖。"));
    return key;
}

} // namespace DrawSelection
