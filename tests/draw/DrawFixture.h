#pragma once

// A fresh Data folder, a recording user interface and view, and a draw session with a fixed seed.
#include "app/IniHelper.h"
#include "draw/DrawSession.h"
#include "draw/RecordingDrawView.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>

class Draw : public testing::Test
{
protected:
    static void AddNames(int count, const QString& prefix = QStringLiteral("p"))
    {
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(AddParticipant(SqlLiteral(prefix + QString::number(i))));
    }
    static void SetConfig(const char* key, const char* value)
    {
        ASSERT_TRUE(IniWriteString(ConfigSection, QString::fromLatin1(key), QString::fromLatin1(value), ConfigFile));
    }
    // Title -> the tier's title it holds, "" for none.
    static std::map<QString, QString> Holdings()
    {
        ResultTable rows = SelectTable(
            QStringLiteral("select n.Title, ifnull(p.Title, '') as Tier from tb_Name n left join tb_Prize p "
                           "on n.PrizeID = p.id"),
            DatabaseFile);
        std::map<QString, QString> result;
        for (; !rows.Eof(); rows.Next())
            result[rows.GetFieldValByName(QStringLiteral("Title"))] = rows.GetFieldValByName(QStringLiteral("Tier"));
        return result;
    }
    static int Holders(const QString& tier)
    {
        const ResultTable rows = SelectTable(
            QStringLiteral("select count(*) as N from tb_Name n join tb_Prize p on n.PrizeID = p.id where p.Title = ") +
                SqlLiteral(tier),
            DatabaseFile);
        return rows.GetFieldValByName(QStringLiteral("N")).toInt();
    }
    // One whole round: start, one tick, stop. Returns the set that was on screen.
    QStringList Round()
    {
        EXPECT_EQ(m_session.State(), DrawState::Ready);
        m_session.OnSpaceKey();
        m_session.RollTick();
        const QStringList shown = m_session.RoundSet();
        m_session.OnSpaceKey();
        return shown;
    }

    TempExeFolder m_folder;
    RecordingUserInterface m_ui;
    RecordingDrawView m_view;
    DrawSession m_session{m_view, 20261213};
};

inline QString Status(const char* tier, int round, int of, int had, int all, int roundCount)
{
    return TierStatusText(QString::fromUtf8(tier), roundCount, round, of, had, all);
}

#ifndef _WIN32
// Another program holding the database in a transaction of its own (this machine's sqlcipher client):
// "begin" with a read holds a reader, "begin exclusive" the whole file. Ends at Release or destruction.
class ForeignTransaction
{
public:
    ForeignTransaction(const QString& database, const QByteArray& begin)
    {
        const QString client = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
        EXPECT_FALSE(client.isEmpty());
        m_client.start(client, {database});
        EXPECT_TRUE(m_client.waitForStarted());
        m_client.write("PRAGMA key='" + DatabaseKey() + "';\n" + begin + "\n");
        EXPECT_TRUE(m_client.waitForReadyRead(10000));
    }
    ~ForeignTransaction() { Release(); }
    ForeignTransaction(const ForeignTransaction&) = delete;
    ForeignTransaction& operator=(const ForeignTransaction&) = delete;

    void Release()
    {
        if (m_client.state() == QProcess::NotRunning)
            return;
        m_client.write("commit;\n.quit\n");
        m_client.closeWriteChannel();
        EXPECT_TRUE(m_client.waitForFinished(10000));
    }

private:
    QProcess m_client;
};
inline const QByteArray ForeignRead = "begin;\nselect 'reading', count(*) from tb_Name;";
inline const QByteArray ForeignHold = "begin exclusive;\nselect 'holding';";
#endif
