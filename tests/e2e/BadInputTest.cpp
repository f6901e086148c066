// Bad input of every kind the event can meet: each gives a clear message or a safe default, nothing
// stored is lost, and the program goes on.
#include "app/IniHelper.h"
#include "app/TextHelper.h"
#include "draw/StageLayout.h"
#include "draw/ui/RoundBoard.h"
#include "participants/NameImport.h"
#include "program/ProgramWindows.h"
#include "store/DataChanges.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

// Fills a buffer of the given size from a generator seeded with seed, each byte drawn from 0 to
// 255, so the same size and seed always give the same bytes and a failing run can be repeated.
QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

// Returns the table's row count as text read from the N column; the table name goes straight into
// the SQL, so only fixed names are passed.
QString Count(const char* table)
{
    return SelectTable(QStringLiteral("select count(*) as N from ") + QString::fromLatin1(table), DatabaseFile)
        .GetFieldValByName(QStringLiteral("N"));
}

// Each test gets its own temporary folder and a recording interface whose shown list collects
// every message box; ConfigPath points at Config.ini in that folder's data path.
class BadInput : public testing::Test
{
protected:
    QString ConfigPath() const { return m_folder.DataPath(QStringLiteral("Config.ini")); }

    TempExeFolder m_folder;
    RecordingUserInterface m_ui;
};

} // namespace

TEST_F(BadInput, ASettingsFileOfRandomBytes)
{
    // Only the 10 MiB size crosses the 1 MiB test below; 4096 random bytes must still read as some
    // settings file without harm.
    for (const qsizetype size : {qsizetype(4096), qsizetype(10 * 1024 * 1024)}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = RandomBytes(size, 7);
        WriteFile(ConfigPath(), bytes);
        // Cleared per size so the check at the end judges only this size's messages.
        m_ui.shown.clear();
        {
            // The windows live in this block so they are destroyed before the file is read back;
            // anything written at shutdown would show up there.
            ProgramWindows windows;
            windows.frmMain.show();
            windows.frmSetting.show();
            QApplication::processEvents();
            EXPECT_EQ(windows.frmMain.findChild<QLabel*>(QStringLiteral("lblMainTitle"))->text(),
                      QStringLiteral("Varnelo抽奖软件"));
            if (size > 1024 * 1024) {
                // Far too large to be a settings file: read as missing, never rewritten, and a save says so.
                windows.frmSetting.findChild<QLineEdit*>(QStringLiteral("edtMainTitle"))->setText(QStringLiteral("x"));
                // Setting the title text triggers a save, which must fail and report it.
                ASSERT_FALSE(m_ui.shown.empty());
                EXPECT_TRUE(m_ui.shown.back().text.startsWith(QStringLiteral("无法写入配置文件，设置没有保存")));
            }
        }
        if (size > 1024 * 1024) {
            EXPECT_EQ(ReadFile(ConfigPath()), bytes) << "the file is left as it was";
        }
        // At both sizes, anything shown must be of kind error.
        for (const auto& shown : m_ui.shown)
            EXPECT_EQ(shown.kind, QStringLiteral("error")) << shown.text.toStdString();
    }
}

TEST_F(BadInput, SettingsValuesPastAnyScreen)
{
    // Values at and past the int range and a title of 5000 letters.
    WriteFile(ConfigPath(),
              "[Main]\r\nMainTitleFontSize=2147483647\r\nLuckyFontSize=99999999\r\nSubTitleTop=-2147483648\r\n"
              "MainTitle=" +
                  QByteArray(5000, 'x') + "\r\n");
    TFrmMain draw(3);
    draw.show();
    QApplication::processEvents();
    // The lucky font must be held to the pixels that size 400 gives at the stage's scale, not
    // 99999999.
    const int largest = StageLayout::FontPixels(400, draw.StageScale());
    const auto* title = draw.findChild<QLabel*>(QStringLiteral("lblMainTitle"));
    EXPECT_EQ(title->font().pixelSize(), StageLayout::Scaled(StageLayout::FloorPixels, draw.StageScale()))
        << "a title of 2,047 letters as small as the hall reads";
    EXPECT_GE(title->x(), 0) << "and cut at the screen's edge";
    EXPECT_LE(title->geometry().right(), draw.width());
    EXPECT_EQ(draw.findChild<QLabel*>(QStringLiteral("lblLucky"))->font().pixelSize(), largest);
    // The 5000-letter title comes back cut to 2047.
    EXPECT_EQ(draw.findChild<QLabel*>(QStringLiteral("lblMainTitle"))->text().size(), 2047)
        << "values are read to 2047";
    for (const auto& shown : m_ui.shown) // this folder has no music
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("无法播放音乐"))) << shown.text.toStdString();
}

TEST_F(BadInput, PastedListsOfHugeSizeBinaryBytesAndOneMegabyteLine)
{
    TfrmNameImport import;
    TfrmName names;
    DataChanges changes;
    // The name list watches what the import announces, so an import reaches it.
    names.WatchChanges(changes);
    import.AnnounceChanges(changes);
    auto* text = import.findChild<QPlainTextEdit*>(QStringLiteral("mmName"));

    // 100,000 lines, nearly all empty.
    QString many;
    for (int i = 0; i < 100000; ++i)
        many += (i % 10000 == 0 ? QStringLiteral("名字%1").arg(i) : QString()) + QStringLiteral("\r\n");
    text->setPlainText(many);
    // The row count counts every line, empty ones included.
    EXPECT_EQ(import.findChild<QLabel*>(QStringLiteral("lblRowCount"))->text(), QStringLiteral("100000"));
    QTest::mouseClick(import.findChild<QPushButton*>(QStringLiteral("btnImport")), Qt::LeftButton);
    EXPECT_EQ(import.findChild<QLabel*>(QStringLiteral("lblSaveCount"))->text(), QStringLiteral("10"));
    EXPECT_EQ(import.findChild<QLabel*>(QStringLiteral("lblEmptyCount"))->text(), QStringLiteral("99990"));

    // Binary bytes, NUL included: every non-empty line stored as it was, cleaned of control characters.
    const QString binary = QString::fromLatin1(RandomBytes(20000, 3));
    const ImportCounts counts = ImportNames(SplitImportLines(binary), {});
    // Recomputes the expected count the way an import is meant to: names cleaned, empty ones
    // skipped, and names equal after LowerAscii stored once.
    int expectedSaved = 0;
    QSet<QString> seen;
    for (const QString& line : SplitImportLines(binary)) {
        const QString trimmed = CleanName(line);
        if (trimmed.isEmpty() || seen.contains(LowerAscii(trimmed)))
            continue;
        seen.insert(LowerAscii(trimmed));
        ++expectedSaved;
        EXPECT_TRUE(NameExists(trimmed));
    }
    EXPECT_EQ(counts.saved, expectedSaved);

    // One line of a million characters: stored whole, listed, and drawn without holding up the stage.
    const QString huge(1000000, u'名');
    ASSERT_EQ(ImportNames({huge}, {}).saved, 1);
    names.LoadNameList(false);
    // Column 2 of the last row holds the whole million-character name.
    EXPECT_EQ(names.Adapter().Cell(2, names.Adapter().RowCount() - 1), huge);
    EXPECT_TRUE(m_ui.shown.empty());
    TFrmMain draw(5);
    draw.PrepareRound(1, {huge});
    draw.ShowRoundSet(huge + QStringLiteral("\r\n"));
    // The board shows the one name cut to at most 300 characters.
    const QStringList shown = draw.findChild<TRoundBoard*>(QStringLiteral("boardRound"))->Names();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_LE(shown.front().size(), 300);
}

TEST_F(BadInput, ADatabaseThatIsNoDatabaseOrKeyedOtherwise)
{
    WriteFile(m_folder.DataPath(QStringLiteral("Data.dll")), RandomBytes(65536, 11));
    // Kept to prove the file is byte for byte unchanged after the failed reads and draw.
    const QByteArray before = ReadFile(m_folder.DataPath(QStringLiteral("Data.dll")));
    ProgramWindows windows;
    windows.frmMain.SetGuards(StageGuards::Off());
    windows.frmMain.show();
    QApplication::processEvents();
    ASSERT_FALSE(m_ui.shown.empty()) << "the prize list's first fill reports the file";
    EXPECT_TRUE(m_ui.shown.front().text.contains(QStringLiteral("File opened that is not a database file")));
    m_ui.shown.clear();
    // Space starts a draw; it must end in exactly one error and leave the session Idle.
    QTest::keyClick(&windows.frmMain, Qt::Key_Space);
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(windows.frmMain.Session().State(), DrawState::Idle);
    EXPECT_EQ(ReadFile(m_folder.DataPath(QStringLiteral("Data.dll"))), before) << "nothing written into it";
}

// The root user writes through file permissions; the check runs as nobody in a child process.
TEST_F(BadInput, AReadOnlyDatabase)
{
    // Stored before the permissions change, so the parent still counts exactly one row at the end.
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("已存在"))));
    chmod(qPrintable(m_folder.Path()), 0755);
    chmod(qPrintable(m_folder.DataPath(QString())), 0755);
    // Readable by the child's other user, not writable.
    chmod(qPrintable(m_folder.DataPath(QStringLiteral("Data.dll"))), 0444);
    // The child's result names the step that failed: 2 dropping to user 65534, 3 a write that went
    // through, 4 the wrong message, 5 a failed read.
    const int result = InChild([] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 2;
        RecordingUserInterface ui;
        if (AddParticipant(SqlLiteral(QStringLiteral("新人"))))
            return 3;
        if (ui.shown.size() != 1 || !ui.shown[0].text.contains(QStringLiteral("Attempt to write a readonly database")))
            return 4;
        return NameExists(QStringLiteral("已存在")) ? 0 : 5; // reading goes on
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Count("tb_Name"), QStringLiteral("1"));
}

// Another process holding the write lock: an operation waits for it a while, fails with the engine's
// text when it is not released in time, and goes through when it is released during the wait.
TEST_F(BadInput, ADatabaseLockedByAnotherProcess)
{
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("已存在"))));
    // The sqlcipher client must be on the path to hold the lock.
    const QString client = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    ASSERT_FALSE(client.isEmpty());
    QProcess holder;
    holder.start(client, {m_folder.DataPath(QStringLiteral("Data.dll"))});
    ASSERT_TRUE(holder.waitForStarted());
    // Opens with the key, takes the exclusive lock, inserts an uncommitted row and prints a line;
    // waiting for that line ensures the lock is held before any query.
    holder.write("PRAGMA key='" + DatabaseKey() +
                 "';\nbegin exclusive;\ninsert into tb_Name(Title) values('held');\n"
                 "select 'locked';\n");
    ASSERT_TRUE(holder.waitForReadyRead(10000));

    // A query fails with the query texts, the engine's reason kept for the operator's box.
    try {
        (void)NameExists(QStringLiteral("x"));
        ADD_FAILURE() << "read through another program's lock";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Could not prepare SQL statement"));
        EXPECT_EQ(e.Reason(), QStringLiteral("database is locked"));
        EXPECT_TRUE(e.OperatorText(false).startsWith(QStringLiteral("文件被其他程序占用"))) << e.Text().toStdString();
    }
    // A write fails too and shows exactly one message.
    EXPECT_FALSE(AddParticipant(SqlLiteral(QStringLiteral("新人"))));
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_TRUE(m_ui.shown[0].text.contains(QStringLiteral("The database file is locked")));

    // Released a second from now, well within the wait.
    holder.write(".system sleep 1\nrollback;\n.quit\n");
    holder.closeWriteChannel();
    // Lets the holder reach its one-second sleep, so the add below must wait through it.
    QTest::qWait(100);
    EXPECT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("新人"))));
    // A write that succeeds after waiting adds no message.
    EXPECT_EQ(m_ui.shown.size(), 1u);
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(Count("tb_Name"), QStringLiteral("2"));
}

// A full disk, made by a file size limit in a child process: the statement fails with the engine's
// text, and the file stays a sound database holding everything stored before.
TEST_F(BadInput, AFullDisk)
{
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("已存在"))));
    // The file's size after the first add; the limit is set to exactly this, so any growth fails.
    const qint64 size = QFileInfo(m_folder.DataPath(QStringLiteral("Data.dll"))).size();
    const int result = InChild([size] {
        // Ignored so passing the limit makes the write fail with an error instead of ending the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(size), static_cast<rlim_t>(size)};
        setrlimit(RLIMIT_FSIZE, &limit);
        RecordingUserInterface ui;
        // A 20000-character name forces the file to grow past the limit.
        if (AddParticipant(SqlLiteral(QString(20000, u'满'))))
            return 3;
        return ui.shown.size() == 1 && ui.shown[0].text.startsWith(QStringLiteral("保存失败：")) &&
                       ui.shown[0].text.contains(QStringLiteral("Error executing SQL statement"))
                   ? 0
                   : 4;
    });
    EXPECT_EQ(result, 0);
    // Checked in the parent, which has no size limit.
    const ResultTable check = SelectTable(QStringLiteral("pragma integrity_check"), DatabaseFile);
    EXPECT_EQ(check.GetFieldValByName(QStringLiteral("integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(Count("tb_Name"), QStringLiteral("1"));
    // With no limit, storing works again.
    EXPECT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("之后"))));
}
