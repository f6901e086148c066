#include "draw/Selection.h"

#include <QSet>

#include <gtest/gtest.h>

#include <numeric>

namespace {

QByteArray CountingKey()
{
    QByteArray key(32, Qt::Uninitialized);
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<char>(i);
    return key;
}

std::vector<qint64> Numbers(qint64 count)
{
    std::vector<qint64> pool(static_cast<std::size_t>(count));
    std::iota(pool.begin(), pool.end(), qint64{1});
    return pool;
}

} // namespace

// The sets an independent script gives for the published method (Python's hashlib, a dozen lines): anyone
// who redoes a round must find the same winners.
TEST(Selection, TheSetsAnIndependentScriptFinds)
{
    struct Case
    {
        std::vector<qint64> pool;
        QByteArray key;
        qsizetype k;
        std::vector<qint64> chosen;
    };
    const Case cases[] = {
        {Numbers(10), CountingKey(), 3, {2, 6, 4}},
        {Numbers(1'000'000), CountingKey(), 5, {364222, 540528, 971418, 9964, 455397}},
        {{7}, QByteArray("x"), 1, {7}},
        {Numbers(5), QByteArray(32, '\0'), 5, {4, 5, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool.size());
        EXPECT_EQ(DrawSelection::select(c.pool, c.key, c.k), c.chosen);
    }
}

// The words are the digests' big-endian quarters, block after block; a word that would favour the low
// numbers is passed over, never folded in by a plain modulo.
TEST(Selection, WordsAndTheRejectionOfTheUnevenTop)
{
    DrawSelection::KeyWords raw(CountingKey());
    EXPECT_EQ(raw.Next(), 12238220826280364221ULL);
    EXPECT_EQ(raw.Next(), 4092613261126186783ULL);

    DrawSelection::KeyWords words(CountingKey());
    const quint64 bound = (quint64{1} << 63) + 1; // almost half of all words are uneven top
    const std::vector<quint64> expected{4092613261126186783ULL, 6945047847015946120ULL, 1402384116349340663ULL,
                                        300893896666610643ULL, 8315228738316000402ULL};
    for (const quint64 value : expected)
        EXPECT_EQ(words.Below(bound), value);
    DrawSelection::KeyWords one(CountingKey());
    EXPECT_EQ(one.Below(1), 0u);
}

// Edges: no more winners than the pool holds, nobody twice, nothing from an empty pool or for k = 0.
TEST(Selection, EdgesOfThePoolAndTheSet)
{
    const std::vector<qint64> pool{3, 9, 12, 40, 41, 57};
    const std::vector<qint64> all = DrawSelection::select(pool, CountingKey(), 100);
    ASSERT_EQ(all.size(), pool.size());
    EXPECT_EQ(QSet<qint64>(all.begin(), all.end()), QSet<qint64>(pool.begin(), pool.end()));
    EXPECT_TRUE(DrawSelection::select(pool, CountingKey(), 0).empty());
    EXPECT_TRUE(DrawSelection::select({}, CountingKey(), 3).empty());
    const std::vector<qint64> some = DrawSelection::select(Numbers(50), CountingKey(), 20);
    EXPECT_EQ(QSet<qint64>(some.begin(), some.end()).size(), 20);
}

TEST(Selection, KeysComeFromTheSystemsGenerator)
{
    const QByteArray first = DrawSelection::NewKey();
    const QByteArray second = DrawSelection::NewKey();
    EXPECT_EQ(first.size(), 32);
    EXPECT_NE(first, second);
}
