#include "store/LuckyHelper.h"

#include "store/SqliteHelper.h"

namespace {

bool Run(std::initializer_list<QString> lines)
{
    return ExecSql(SqlLines(lines), DatabaseFile);
}

} // namespace

bool InsertPrize(const QString& quotedTitle, const QString& allNum, const QString& perNum,
                 const QString& quotedPrizeTitle, const QString& quotedPicName, const QString& sort)
{
    return Run({QStringLiteral(" insert into tb_Prize(Title,AllNum,PerNum,PrizeTitle,PicName,Sort)"),
                QStringLiteral("values(") + quotedTitle + u',' + allNum + u',' + perNum + u',' + quotedPrizeTitle +
                    u',' + quotedPicName + u',' + sort + u')'});
}

bool UpdatePrize(const QString& id, const QString& quotedTitle, const QString& allNum, const QString& perNum,
                 const QString& quotedPrizeTitle, const QString& quotedPicName)
{
    return Run({QStringLiteral(" update tb_Prize set"),
                QStringLiteral(" Title = ") + quotedTitle + QStringLiteral(",  AllNum =") + allNum + u',',
                QStringLiteral(" PerNum = ") + perNum + u',',
                QStringLiteral(" PrizeTitle=") + quotedPrizeTitle + QStringLiteral(", PicName= ") + quotedPicName,
                QStringLiteral(" where id=") + id});
}

bool DeletePrize(const QString& id)
{
    return Run({QStringLiteral(" delete from tb_Prize "), QStringLiteral(" where id =") + id});
}

bool ClearPrizeWinners(const QString& prizeId)
{
    return Run({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null "),
                QStringLiteral(" where PrizeID =") + prizeId});
}

bool DeleteAllPrizes()
{
    return Run({QStringLiteral(" delete from tb_Prize ")});
}

bool ClearAllWinners()
{
    return Run({QStringLiteral(" update tb_Name "), QStringLiteral(" set PrizeID = null ")});
}

bool NameExists(const QString& text)
{
    return RecordExists(QStringLiteral("tb_Name"), QStringLiteral("Title"), text, true);
}

bool AddParticipant(const QString& quotedTitle)
{
    return Run({QStringLiteral(" insert into tb_Name(Title) "), QStringLiteral(" values(") + quotedTitle + u')'});
}

NewParticipant AddParticipantIfNew(const QString& title)
{
    const SharedConnectionScope oneConnection(DatabaseFile);
    if (NameExists(title))
        return NewParticipant::Exists;
    return AddParticipant(SqlLiteral(title)) ? NewParticipant::Stored : NewParticipant::Failed;
}

bool RenameParticipant(const QString& id, const QString& quotedTitle)
{
    return Run({QStringLiteral(" update tb_Name set "), QStringLiteral(" Title =") + quotedTitle,
                QStringLiteral(" where id =") + id});
}

bool DeleteParticipant(const QString& id)
{
    return Run({QStringLiteral(" delete from tb_Name "), QStringLiteral(" where id =") + id});
}

bool DeleteAllParticipants()
{
    return Run({QStringLiteral(" delete from tb_Name ")});
}
