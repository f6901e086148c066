#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// The draw's one way of choosing: every set the stage shows is select(pool, key, k). Anyone can redo it
// from the pool's numbers and the key with a few lines of their own:
//   - the words: SHA-256 of (key followed by the block number as 8 bytes big-endian), for blocks 0, 1, 2 …,
//     each digest read as four big-endian 64-bit words in order;
//   - a whole number below r: the next word, passed over while it is at least 2^64 − (2^64 mod r) (so
//     that every number below r is as likely), then taken modulo r;
//   - a partial Fisher–Yates shuffle of the pool: for i = 0 … k−1, j = i + (a number below m − i), the
//     slots i and j swap; the first k slots are the set.
// The pool is given in its canonical order (ascending numbers): the order the rows came in never matters.
namespace DrawSelection {

// The stream of 64-bit words a key gives.
class KeyWords
{
public:
    explicit KeyWords(QByteArray key) : m_key(std::move(key)) {}
    [[nodiscard]] quint64 Next();
    // A whole number below bound (bound ≥ 1), by rejection.
    [[nodiscard]] quint64 Below(quint64 bound);

private:
    QByteArray m_key;
    quint64 m_block = 0;
    quint64 m_words[4] = {};
    int m_used = 4; // words of the current block already taken
};

// The same choice as the places of the pool (0 … m−1) it takes the set from, for a pool of m.
[[nodiscard]] std::vector<quint64> SelectSlots(quint64 m, const QByteArray& key, qsizetype k);

// The set of k (at most the pool's size) the key chooses from the pool, in the order chosen. Its cost grows
// with k, not with the pool: the slots the shuffle moved are kept aside, the pool is never copied.
[[nodiscard]] std::vector<qint64> select(const std::vector<qint64>& pool, const QByteArray& key, qsizetype k);

// A fresh key of 32 bytes from the system's cryptographic generator. Raises AppError when it has none.
[[nodiscard]] QByteArray NewKey();

} // namespace DrawSelection
