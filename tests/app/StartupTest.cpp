#include "app/Startup.h"
#include "app/DataLocation.h"
#include "app/ExeFolder.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each missing piece is named with the place where it was looked for, and nothing is created.
TEST(Startup, MissingPiecesAreNamedWithTheirPlace)
{
    QTemporaryDir dir;
    SetExeFolder(dir.path());
    const QString data = dir.path() + QStringLiteral("/Data");

    QString text = PrepareDataAndEngine();
    EXPECT_TRUE(text.startsWith(QStringLiteral("找不到数据文件夹："))) << text.toStdString();
    EXPECT_TRUE(text.contains(data));
    EXPECT_FALSE(QFileInfo::exists(data));

    QDir(dir.path()).mkdir(QStringLiteral("Data"));
    text = PrepareDataAndEngine();
    EXPECT_TRUE(text.contains(QStringLiteral("找不到数据库文件：\n") + data + QStringLiteral("/Data.dll")));
    EXPECT_TRUE(text.contains(QStringLiteral("找不到数据库引擎：\n") + data + QStringLiteral("/qoxel.so")));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/Data.dll")));
    EXPECT_FALSE(EngineLibraryLoaded());
}

TEST(Startup, AnEngineFileThatIsNoLibraryIsReported)
{
    QTemporaryDir dir;
    SetExeFolder(dir.path());
    QDir(dir.path()).mkdir(QStringLiteral("Data"));
    for (const char* name : {"/Data/Data.dll", "/Data/qoxel.so"}) {
        QFile file(dir.path() + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    const QString text = PrepareDataAndEngine();
    EXPECT_TRUE(text.startsWith(QStringLiteral("无法加载数据库引擎：\n") + dir.path())) << text.toStdString();
    EXPECT_FALSE(EngineLibraryLoaded());
}

TEST(Startup, ACompleteFolderLoadsTheEngine)
{
    QTemporaryDir dir;
    SetExeFolder(dir.path());
    QDir(dir.path()).mkdir(QStringLiteral("Data"));
    ASSERT_TRUE(QFile::link(QStringLiteral(VARNELO_TEST_ENGINE), dir.path() + QStringLiteral("/Data/qoxel.so")));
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
    EXPECT_EQ(QFileInfo(places.UserData("qoxel.so")).symLinkTarget(), QStringLiteral(VARNELO_TEST_ENGINE));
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

    // A link whose library is gone is made again.
    ASSERT_TRUE(QFile::remove(places.UserData("qoxel.so")));
    ASSERT_TRUE(QFile::link(places.dir.filePath(QStringLiteral("gone.so")), places.UserData("qoxel.so")));
    ASSERT_EQ(PrepareUserDataFolder(places.location), QString());
    EXPECT_EQ(QFileInfo(places.UserData("qoxel.so")).symLinkTarget(), QStringLiteral(VARNELO_TEST_ENGINE));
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
