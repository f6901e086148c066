#include "startup/Startup.h"
#include "app/ExeFolder.h"
#include "startup/DataFolderLock.h"
#include "startup/DataLocation.h"
#include "store/LuckyHelper.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sched.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

// Each missing piece is named with the place where it was looked for, and nothing is created.
TEST(Startup, MissingPiecesAreNamedWithTheirPlace)
{
    QTemporaryDir dir;
    SetExeFolder(dir.path());
    const QString data = dir.path() + QStringLiteral("/Data");

    QString text = PrepareDataAndEngine();
    EXPECT_TRUE(text.startsWith(QStringLiteral("找不到数据文件夹："))) << text.toStdString();
    // The places are said in the system's own form (backslashes on Windows).
    const auto native = [&data](const QString& name) { return QDir::toNativeSeparators(data + name); };
    EXPECT_TRUE(text.contains(native(QString())));
    EXPECT_FALSE(QFileInfo::exists(data));

    QDir(dir.path()).mkdir(QStringLiteral("Data"));
    text = PrepareDataAndEngine();
    EXPECT_TRUE(text.contains(QStringLiteral("找不到数据库文件：\n") + native(QStringLiteral("/Data.dll"))));
    EXPECT_TRUE(text.contains(QStringLiteral("找不到数据库引擎：\n") + native(u'/' + EngineFileName())));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/Data.dll")));
    EXPECT_FALSE(EngineLibraryLoaded());
}

TEST(Startup, AnEngineFileThatIsNoLibraryIsReported)
{
    QTemporaryDir dir;
    SetExeFolder(dir.path());
    QDir(dir.path()).mkdir(QStringLiteral("Data"));
    for (const QString& name : {QStringLiteral("/Data/Data.dll"), QStringLiteral("/Data/") + EngineFileName()}) {
        QFile file(dir.path() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    const QString text = PrepareDataAndEngine();
    EXPECT_TRUE(text.startsWith(QStringLiteral("无法加载数据库引擎：\n") + QDir::toNativeSeparators(dir.path())))
        << text.toStdString();
    EXPECT_FALSE(EngineLibraryLoaded());
}

TEST(Startup, ACompleteFolderLoadsTheEngine)
{
    QTemporaryDir dir;
    SetExeFolder(dir.path());
    QDir(dir.path()).mkdir(QStringLiteral("Data"));
    ASSERT_TRUE(PutTestEngine(dir.path() + QStringLiteral("/Data/") + EngineFileName()));
    QFile(dir.path() + QStringLiteral("/Data/Data.dll")).open(QIODevice::WriteOnly);
    EXPECT_EQ(PrepareDataAndEngine(), QString());
    EXPECT_TRUE(EngineLibraryLoaded());
    UnloadEngineLibrary();
}

namespace {

// A program folder, a template folder and a user folder side by side, as an installed program sees them.
struct Places
{
    Places()
    {
        location.programFolder = dir.filePath(QStringLiteral("usr/lib/varnelo"));
        location.userFolder = dir.filePath(QStringLiteral("home/.local/share/Varnelo"));
        location.systemEngine = QStringLiteral(VARNELO_TEST_ENGINE);
        QDir().mkpath(location.programFolder);
    }
    void AddTemplate()
    {
        location.templateFolder = dir.filePath(QStringLiteral("usr/share/varnelo/Data"));
        QDir().mkpath(location.templateFolder + QStringLiteral("/背景图片"));
        QDir().mkpath(location.templateFolder + QStringLiteral("/抽奖音乐/end"));
        WriteFile(location.templateFolder + QStringLiteral("/背景图片/红色喜庆.jpg"), "picture");
        WriteFile(location.templateFolder + QStringLiteral("/抽奖音乐/end/end.mp3"), "music");
    }
    [[nodiscard]] QString UserData(const char* relative) const
    {
        return location.userFolder + QStringLiteral("/Data/") + QString::fromUtf8(relative);
    }

    QTemporaryDir dir;
    DataLocation location;
};

} // namespace

TEST(DataLocation, TheFolderBesideTheProgramComesFirst)
{
    Places places;
    EXPECT_EQ(ChooseDataBase(places.location), places.location.programFolder) << "nothing anywhere: as before";
    QDir().mkpath(places.location.userFolder + QStringLiteral("/Data"));
    EXPECT_EQ(ChooseDataBase(places.location), places.location.userFolder) << "the user's Data folder exists";
    QDir().rmdir(places.location.userFolder + QStringLiteral("/Data"));
    places.AddTemplate();
    EXPECT_EQ(ChooseDataBase(places.location), places.location.userFolder) << "installed";
    QDir().mkpath(places.location.programFolder + QStringLiteral("/Data"));
    EXPECT_EQ(ChooseDataBase(places.location), places.location.programFolder) << "a writable Data folder beside";
}

// The first start fills the user's Data folder from the template, links the engine and makes a keyed
// database with the schema; a later start replaces nothing, also a file the operator changed.
TEST(DataLocation, TheUserFolderIsMadeOnceAndNeverReplaced)
{
    Places places;
    places.AddTemplate();
    ASSERT_EQ(PrepareUserDataFolder(places.location), QString());
    EXPECT_EQ(ReadFile(places.UserData("背景图片/红色喜庆.jpg")), "picture");
    EXPECT_EQ(ReadFile(places.UserData("抽奖音乐/end/end.mp3")), "music");
#ifdef _WIN32
    EXPECT_EQ(QFileInfo(places.UserData("qoxel.dll")).size(), QFileInfo(QStringLiteral(VARNELO_TEST_ENGINE)).size())
        << "a copy of the installed engine";
#else
    EXPECT_EQ(QFileInfo(places.UserData("qoxel.so")).symLinkTarget(), QStringLiteral(VARNELO_TEST_ENGINE));
#endif
    EXPECT_FALSE(EngineLibraryLoaded());

    SetExeFolder(places.location.userFolder);
    ASSERT_EQ(PrepareDataAndEngine(), QString());
    EXPECT_EQ(SelectTable(QStringLiteral("select count(*) as N from tb_Prize"), DatabaseFile)
                  .GetFieldValByName(QStringLiteral("N")),
              QStringLiteral("0"));
    UnloadEngineLibrary();

    WriteFile(places.UserData("背景图片/红色喜庆.jpg"), "the operator's own");
    QFile::remove(places.UserData("抽奖音乐/end/end.mp3"));
    const QByteArray database = ReadFile(places.UserData("Data.dll"));
    ASSERT_EQ(PrepareUserDataFolder(places.location), QString());
    EXPECT_EQ(ReadFile(places.UserData("背景图片/红色喜庆.jpg")), "the operator's own");
    EXPECT_FALSE(QFileInfo::exists(places.UserData("抽奖音乐/end/end.mp3")))
        << "what the operator deleted stays deleted";
    EXPECT_EQ(ReadFile(places.UserData("Data.dll")), database);

#ifndef _WIN32 // links
    // A link whose library is gone is made again.
    ASSERT_TRUE(QFile::remove(places.UserData("qoxel.so")));
    ASSERT_TRUE(QFile::link(places.dir.filePath(QStringLiteral("gone.so")), places.UserData("qoxel.so")));
    ASSERT_EQ(PrepareUserDataFolder(places.location), QString());
    EXPECT_EQ(QFileInfo(places.UserData("qoxel.so")).symLinkTarget(), QStringLiteral(VARNELO_TEST_ENGINE));
#endif
}

// A first start cut off part-way (only one picture copied, a scratch database left) is completed by the
// next start: the missing files come, the one there is kept as it is, the scratch file goes.
TEST(DataLocation, AnInterruptedFirstStartIsCompleted)
{
    Places places;
    places.AddTemplate();
    QDir().mkpath(places.UserData("背景图片"));
    WriteFile(places.UserData("背景图片/红色喜庆.jpg"), "copied before the kill");
    // Left a moment ago (the start was killed and started again at once): removed all the same.
    const QStringList scratch{places.UserData(".newdb-AbC123"), places.UserData(".newdb-AbC123-journal"),
                              places.UserData("qt_temp.XyZ789")};
    for (const QString& file : scratch)
        WriteFile(file, "cut off");

    ASSERT_EQ(PrepareUserDataFolder(places.location), QString());
    EXPECT_EQ(ReadFile(places.UserData("抽奖音乐/end/end.mp3")), "music");
    EXPECT_EQ(ReadFile(places.UserData("背景图片/红色喜庆.jpg")), "copied before the kill");
    EXPECT_TRUE(QFileInfo::exists(places.UserData("Data.dll")));
    for (const QString& file : scratch)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();

    // Scratch a start left after another one made the database goes at the next start too.
    for (const QString& file : scratch)
        WriteFile(file, "cut off");
    ASSERT_EQ(PrepareUserDataFolder(places.location), QString());
    for (const QString& file : scratch)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();

    // While a copy of the program holds the folder, nothing of it is touched.
    WriteFile(scratch[0], "a first start's own, in use");
    {
        const ScopedFileLock running(places.UserData("Varnelo.lock"), 0);
        ASSERT_TRUE(running.Held());
        ASSERT_EQ(PrepareUserDataFolder(places.location), QString());
    }
    EXPECT_TRUE(QFileInfo::exists(scratch[0]));
}

TEST(DataLocation, AUserFolderThatCannotBeMadeIsReported)
{
    Places places;
    places.AddTemplate();
    QDir().mkpath(places.dir.filePath(QStringLiteral("home/.local/share")));
    WriteFile(places.location.userFolder, "a file where the folder goes");
    const QString text = PrepareUserDataFolder(places.location);
    EXPECT_TRUE(text.startsWith(QStringLiteral("无法创建数据文件夹："))) << text.toStdString();
}

namespace {

// A program folder with a Data folder as start-up finds it.
class Lock : public testing::Test
{
protected:
    Lock() : m_folder(true) {}
    [[nodiscard]] QString LockPath() const { return m_folder.DataPath(QStringLiteral("Varnelo.lock")); }
    [[nodiscard]] QString InUse() const
    {
        return QStringLiteral("抽奖程序已经在使用这个数据文件夹：") +
               QDir::toNativeSeparators(QDir::cleanPath(m_folder.DataPath(QString())));
    }

    TempExeFolder m_folder;
    RecordingUserInterface m_ui;
};

// The whole folder as a file manager copies it, the lock file with it (a link becomes what it points to).
bool CopyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    return std::all_of(entries.begin(), entries.end(), [&](const QFileInfo& entry) {
        const QString target = to + u'/' + entry.fileName();
        return entry.isDir() ? CopyFolder(entry.filePath(), target) : QFile::copy(entry.filePath(), target);
    });
}

} // namespace

// What the system cannot vouch for is never a dead end: a lock file a power cut left empty, garbage, a
// dead copy's on this computer start at once; one from another computer says what it knows and lets the
// operator take it over or end; something that is no file where the lock belongs is offered for removal.
TEST_F(Lock, ALockNoCopyHoldsNeverKeepsTheProgramOut)
{
    enum class Expect
    {
        Silent,
        Asked,
    };
    struct Case
    {
        const char* what;
        std::function<void(const QString&)> make;
        Expect expect;
    };
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    const Case cases[] = {
        {"empty", [](const QString& p) { WriteFile(p, QByteArray()); }, Expect::Silent},
        {"garbage", [](const QString& p) { WriteFile(p, QByteArray("\x00\xff\x01garbage\n\n", 11)); }, Expect::Silent},
        {"binary junk on several lines",
         [](const QString& p) {
             WriteFile(p, QByteArray("\x7f"
                                     "ELF\x02\n\x00\x01\xfe\n\x1b[31mhost\x07\n\x90\n",
                                     20));
         },
         Expect::Silent},
        {"a host of control characters",
         [](const QString& p) { WriteFile(p, QByteArray("4242\nvarnelo\nsta\x01ge\x1b\n")); }, Expect::Silent},
        {"a dead copy here", [&](const QString& p) { WriteFile(p, "999999\nvarnelo\n" + here + "\n"); },
         Expect::Silent},
        {"another computer",
         [](const QString& p) { WriteFile(p, "4242\nvarnelo\nstagelaptop\n2026-12-13T09:40:00\n"); }, Expect::Asked},
        {"a folder", [](const QString& p) { QDir().mkpath(p); }, Expect::Asked},
#ifndef _WIN32 // devices and pipes in the file system
        {"a link to a device", [](const QString& p) { QFile::link(QStringLiteral("/dev/zero"), p); }, Expect::Asked},
        {"a pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0); },
         Expect::Asked},
#endif
    };
    for (const Case& c : cases) {
        for (const int choice : {1, 0}) { // 退出, then 继续
            SCOPED_TRACE(std::string(c.what) + (choice == 0 ? " 继续" : " 退出"));
            if (QFileInfo(LockPath()).isDir() && !QFileInfo(LockPath()).isSymLink())
                QDir().rmdir(LockPath());
            else
                QFile::remove(LockPath());
            c.make(LockPath());
            m_ui.shown.clear();
            m_ui.choices = {choice};
            DataFolderLock lock;
            const QString failure = StartOnDataFolder(lock);
            if (c.expect == Expect::Silent) {
                EXPECT_EQ(failure, QString());
                EXPECT_TRUE(m_ui.shown.empty());
                break;
            }
            ASSERT_EQ(m_ui.shown.size(), 1u);
            EXPECT_EQ(m_ui.shown[0].kind, QStringLiteral("choice"));
            if (std::string(c.what) == "another computer") {
                EXPECT_EQ(m_ui.shown[0].text,
                          ForeignLockText({QStringLiteral("stagelaptop"), QStringLiteral("2026-12-13T09:40:00")},
                                          QDir::cleanPath(m_folder.DataPath(QString()))));
                EXPECT_TRUE(
                    m_ui.shown[0].text.contains(QStringLiteral("由 stagelaptop 上的抽奖程序在 12-13 09:40 建立")));
            }
            if (choice == 1) {
                EXPECT_TRUE(lock.Declined());
                EXPECT_FALSE(failure.isEmpty());
            } else {
                EXPECT_EQ(failure, QString());
                EXPECT_TRUE(QFileInfo(LockPath()).isFile());
            }
        }
    }
    // What the program wrote names this computer: the next start asks nothing.
    m_ui.shown.clear();
    DataFolderLock next;
    EXPECT_EQ(StartOnDataFolder(next), QString());
    EXPECT_TRUE(m_ui.shown.empty());
}

// A second copy on the same folder is refused while the first runs (the system's lock on the open file);
// a copy of the whole program folder, lock file and all, is a folder of its own and starts.
TEST_F(Lock, ASecondCopyIsRefusedAndACopiedFolderIsNot)
{
    DataFolderLock running;
    ASSERT_EQ(StartOnDataFolder(running), QString());
    DataFolderLock second;
    EXPECT_EQ(second.Acquire(), InUse());
    EXPECT_FALSE(second.Declined());
#ifndef _WIN32 // Windows keeps a held file from being deleted
    // The lock file deleted from under the running copy (by hand, by a cleaning tool): still refused.
    ASSERT_TRUE(QFile::remove(LockPath()));
    DataFolderLock third;
    EXPECT_EQ(third.Acquire(), InUse());
#endif

    QTemporaryDir copy;
    ASSERT_TRUE(CopyFolder(m_folder.Path() + QStringLiteral("Data"), copy.path() + QStringLiteral("/Data")));
    SetExeFolder(copy.path());
    DataFolderLock inTheCopy;
    EXPECT_EQ(inTheCopy.Acquire(), QString());
    EXPECT_TRUE(m_ui.shown.empty());
    SetExeFolder(m_folder.Path());
}

#ifndef _WIN32 // flock on a descriptor of the test's own
// A lock held for an instant by someone else (another start looking, a backup tool, an indexer) is waited
// for: the start takes the folder once it is let go, and says "in use" only when it is held throughout.
TEST_F(Lock, ALockHeldForAnInstantIsWaitedFor)
{
    const int other = ::open(QFile::encodeName(LockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    {
        std::thread letGo([other] {
            QThread::msleep(300);
            ::flock(other, LOCK_UN);
        });
        DataFolderLock lock;
        EXPECT_EQ(lock.Acquire(), QString()) << "refused while the other held it for 300 ms";
        letGo.join();
    }
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    DataFolderLock second;
    EXPECT_EQ(second.Acquire(), InUse()) << "held throughout";
    ::close(other);
}
#endif

#ifndef _WIN32 // a read-only mount in a forked child
// A Data folder on a read-only disk opens to be viewed: no lock is needed (nothing can change it), the
// lists read, and what would write is refused by the engine.
TEST_F(Lock, AReadOnlyDataFolderOpensToBeViewed)
{
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("甲"))));
    const QByteArray data = QFile::encodeName(m_folder.DataPath(QString()));
    const int result = InChild([&] {
        // A mount of this child's own, gone with it.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(data.constData(), data.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, data.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return 77;
        RecordingUserInterface ui;
        DataFolderLock lock;
        if (!StartOnDataFolder(lock).isEmpty() || !lock.ReadOnly() || !DataReadOnly())
            return 1;
        if (SelectTable(QStringLiteral("select Title from tb_Name"), DatabaseFile)
                .GetFieldValByName(QStringLiteral("Title")) != QStringLiteral("甲"))
            return 2;
        return AddParticipant(SqlLiteral(QStringLiteral("乙"))) ? 3 : 0;
    });
    if (result == 77)
        GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_EQ(result, 0);
}
#endif
