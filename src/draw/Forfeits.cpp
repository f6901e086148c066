/*
 * Reads the current winners and past forfeits for the 弃奖重抽 window, turns its search text into a
 * key and filters winners by it, and records a forfeit. GiveUp passes ForfeitWinner a callback
 * that receives its database connection. On that connection the callback appends a forfeit entry
 * to the record book, but only once the book is sealed.
 */
#include "draw/Forfeits.h"

#include "app/TextHelper.h"
#include "draw/DrawOptions.h"
#include "draw/DrawRecord.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

namespace Forfeits {

bool GiveUp(qint64 participantId, qint64 prizeId, const QDateTime& when)
{
    // The settings are read once, before ForfeitWinner starts its own database work, and the
    // callback captures them by reference.
    const DrawRecord::Settings settings = DrawRecord::ReadSettings();
    return ForfeitWinner(participantId, prizeId, when, [&](DatabaseConnection& db) {
        DrawRecord::RecordBook book(db, settings);
        // An unsealed book gets no entry. The callback just returns and leaves the rest of the
        // forfeit to ForfeitWinner.
        if (!book.Sealed())
            return;
        PreparedStatement who(db, QStringLiteral("select SerialNo, Title from tb_Name where id = ?1"));
        who.BindInteger(1, participantId);
        // No row for the participant, or a null SerialNo, means there is no number to record, so
        // no entry is written.
        if (!who.Step() || who.ColumnIsNull(0))
            return;
        const qint64 serialNo = who.ColumnInteger(0);
        const QString name = StageText(who.ColumnText(1));
        // The prize given up here is the forfeit's, not a change; changes made before it come first.
        book.ForgetReleased(serialNo);
        book.Update(false);
        // The same tier number goes into the entry's fields and is also Append's second argument.
        // Append's result is discarded.
        const int tier = book.TierNumber(prizeId);
        (void)book.Append(DrawRecord::Entry(QStringLiteral("forfeit"))
                              .Add("no", serialNo)
                              .Add("name", name)
                              .Add("tier", tier)
                              .Add("reason", GivenUpReason),
                          tier);
    });
}

std::vector<Winner> ReadWinners()
{
    // The configured prize sort is turned against itself, so the tier drawn last comes first.
    // Within a tier, "n.id desc" puts the later rows first.
    const QString against = DrawOptions::AgainstPrizeSort(DrawOptions::ReadPrizeSort());
    std::vector<Winner> winners;
    ForEachRow(
        SqlLines({QStringLiteral(" select n.id, n.Title, p.id as PrizeID, p.Title as PrizeTitle "),
                  QStringLiteral(" from tb_Name n join tb_Prize p on p.id = n.PrizeID "),
                  QStringLiteral(" order by p.Sort ") + against + QStringLiteral(", n.id desc ")}),
        [&winners](const PreparedStatement& row) {
            // All three ids are formatted with QString::number, so Winner keeps them as decimal
            // text.
            winners.push_back({QString::number(row.ColumnInteger(0)), row.ColumnText(1),
                               QString::number(row.ColumnInteger(2)), row.ColumnText(3)});
        },
        DatabaseFile);
    return winners;
}

std::vector<Record> ReadRecords()
{
    std::vector<Record> records;
    ForEachRow(
        QStringLiteral("select Title, PrizeTitle, ForfeitTime from tb_Forfeit order by id desc"),
        [&records](const PreparedStatement& row) {
            records.push_back({row.ColumnText(0), row.ColumnText(1), row.ColumnText(2)});
        },
        DatabaseFile);
    return records;
}

QString SearchKey(const QString& typed)
{
    // For example, "  Ab " typed in the box becomes "ab".
    return LowerAscii(typed.trimmed());
}

bool Matches(const Winner& winner, const QString& key)
{
    // Only the winner's fields are lowered here, because SearchKey has already lowered the key. An
    // empty key matches every winner.
    return key.isEmpty() || LowerAscii(winner.name).contains(key) || LowerAscii(winner.prize).contains(key);
}

QString Question(const QString& name, const QString& prize)
{
    return QStringLiteral("确定 ") + name + QStringLiteral(" 放弃 ") + prize +
           QStringLiteral(" 吗？该奖项将重新抽取一名。");
}

} // namespace Forfeits
