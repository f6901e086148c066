#include "startup/DataLocation.h"

#include "app/AppError.h"
#include "app/ExeFolder.h"
#include "app/FileFailure.h"
#include "startup/DataFolderLock.h"
#include "store/DatabaseSchema.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString DataFolderOf(const QString& base)
{
    return QDir(base).filePath(QStringLiteral("Data"));
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Copies every file of the template into a new Data folder; nothing there is ever replaced.
QString CopyMissingFiles(const QString& templateFolder, const QString& dataFolder)
{
    QDirIterator files(templateFolder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = QDir(dataFolder).filePath(QDir(templateFolder).relativeFilePath(source));
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return QStringLiteral("无法复制文件到数据文件夹：\n%1").arg(Native(target));
        // The template is installed read-only; the user's copy is the user's to change.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return QString();
}

// A first start killed while it made the database or copied the template leaves its scratch files behind
// (the engine's new database and its journal, a copy cut off before it was put in place). The start that
// holds the folder's lock knows no other start is making them: it removes every one.
void RemoveScratchFiles(const QString& dataFolder)
{
    const QFileInfoList scratch = QDir(dataFolder)
                                      .entryInfoList({QStringLiteral(".newdb-*"), QStringLiteral("qt_temp.*")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : scratch)
        QFile::remove(file.filePath());
}

} // namespace

DataLocation InstalledDataLocation()
{
    DataLocation location;
    location.programFolder = QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
    // The installer puts the template beside the program and the engine in it; the user's Data folder
    // gets a copy of the engine.
    const QString installedTemplate = location.programFolder + QStringLiteral("/template/Data");
    location.systemEngine = installedTemplate + QStringLiteral("/qoxel.dll");
#else
    const QString installedTemplate =
        QDir::cleanPath(location.programFolder + QStringLiteral("/../../share/varnelo/Data"));
    location.systemEngine = QStringLiteral(VARNELO_SYSTEM_ENGINE);
#endif
    if (QFileInfo(installedTemplate).isDir())
        location.templateFolder = installedTemplate;
    location.userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return location;
}

bool HasWritableDataFolder(const QString& folder)
{
    const QFileInfo data(DataFolderOf(folder));
    if (!data.isDir())
        return false;
    const QFileInfo database(QDir(folder).filePath(DatabaseFile));
    return data.isWritable() || (database.isFile() && database.isWritable());
}

QString ChooseDataBase(const DataLocation& location)
{
    if (HasWritableDataFolder(location.programFolder))
        return location.programFolder;
    if (!location.userFolder.isEmpty() &&
        (!location.templateFolder.isEmpty() || QFileInfo(DataFolderOf(location.userFolder)).isDir()))
        return location.userFolder;
    return location.programFolder;
}

QString PrepareUserDataFolder(const DataLocation& location)
{
    const QString dataFolder = DataFolderOf(location.userFolder);
    const QString database = QDir(location.userFolder).filePath(DatabaseFile);
    // The template's pictures and music come with the folder's first start only: what the operator later
    // deletes stays deleted. The first start ends with the database, so a first start that was cut off
    // before it (killed, a power cut) is completed by the next: what is missing is copied, nothing replaced.
    const bool firstStart = !QFileInfo::exists(database);
    if (!QDir().mkpath(dataFolder))
        return QStringLiteral("无法创建数据文件夹：\n%1").arg(Native(dataFolder));
    // Two starts never set the folder up at once; a copy of the program running on it holds the lock too,
    // and then there is nothing to set up or clear.
    const ScopedFileLock setup(QDir(location.userFolder).filePath(QString::fromUtf8(DataFolderLockFile)),
                               DataFolderLockPatienceMs);
    if (setup.Held())
        RemoveScratchFiles(dataFolder);
    if (firstStart && !location.templateFolder.isEmpty()) {
        if (QString failure = CopyMissingFiles(location.templateFolder, dataFolder); !failure.isEmpty())
            return failure;
    }
    const QString engine = QDir(location.userFolder).filePath(EngineLibraryFile());
#ifdef Q_OS_WIN
    // The engine is a copy of the installed one (Windows has no links a library loader follows).
    if (!QFileInfo(engine).exists() && !QFile::copy(location.systemEngine, engine))
        return QStringLiteral("无法复制数据库引擎：\n%1").arg(Native(engine));
#else
    // The engine is a link to the system's library; a link whose library is gone is made again, a real
    // file is never touched.
    const QFileInfo engineInfo(engine);
    if (engineInfo.isSymLink() && !engineInfo.exists())
        QFile::remove(engine);
    if (!QFileInfo(engine).exists() && !QFile::link(location.systemEngine, engine))
        return QStringLiteral("无法创建数据库引擎的链接：\n%1").arg(Native(engine));
#endif

    if (QFileInfo::exists(database))
        return QString();
    // A new database is made with the engine the Data folder holds, then the engine is let go: start-up
    // binds it again the usual way.
    try {
        if (!LoadEngineLibrary(engine))
            return QStringLiteral("无法加载数据库引擎：\n%1\n\n%2").arg(Native(engine), EngineLoadErrorText());
        CreateDatabase(database);
    } catch (const AppError& e) {
        UnloadEngineLibrary();
        // Two first starts at once: the other made the database meanwhile, which is all that was needed.
        if (QFileInfo::exists(database))
            return QString();
        return QStringLiteral("无法在数据文件夹中创建数据库：\n%1\n\n%2")
            .arg(Native(database), FileFailureText(e.Text()));
    }
    UnloadEngineLibrary();
    return QString();
}

QString SelectDataFolder()
{
    const DataLocation location = InstalledDataLocation();
    const QString base = ChooseDataBase(location);
    if (base == location.userFolder) {
        if (QString failure = PrepareUserDataFolder(location); !failure.isEmpty())
            return failure;
    }
    SetExeFolder(base);
    return QString();
}
