#include "app/Startup.h"
#include "app/ExeFolder.h"
#include "store/Sqlite3.h"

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
