/*
 * Start-up checks for the Data folder's pieces below ExeFolder, locks the folder, binds the engine
 * library and adds tables older databases lack. StartOnDataFolder runs these steps in order and
 * stops at the first that returns text.
 */
#include "startup/Startup.h"

#include "app/AppError.h"
#include "app/ExeFolder.h"
#include "store/DatabaseSchema.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

// A missing folder gives only that one message, since nothing inside it can then be found;
// otherwise the missing database and engine are reported together, separated by a blank line.
QString MissingDataText()
{
    const QString dataFolder = ExeFolder() + QString::fromUtf8(DataFolderName);
    if (!QFileInfo(dataFolder).isDir())
        return QStringLiteral("找不到数据文件夹：\n%1").arg(QDir::toNativeSeparators(dataFolder));
    QStringList missing;
    const QString database = AppFilePath(DatabaseFile);
    if (!QFileInfo(database).isFile())
        missing << QStringLiteral("找不到数据库文件：\n%1").arg(QDir::toNativeSeparators(database));
    const QString engine = AppFilePath(EngineLibraryFile());
    if (!QFileInfo(engine).isFile())
        missing << QStringLiteral("找不到数据库引擎：\n%1").arg(QDir::toNativeSeparators(engine));
    return missing.join(QStringLiteral("\n\n"));
}

QString StartOnDataFolder(DataFolderLock& lock)
{
    if (QString missing = MissingDataText(); !missing.isEmpty())
        return missing;
    // The lock is taken before the engine is loaded or the database touched, so a second copy on
    // the same folder ends here having changed nothing.
    if (QString held = lock.Acquire(); !held.isEmpty())
        return held;
    // The read-only state is set before the engine is bound and the tables are ensured.
    SetDataReadOnly(lock.ReadOnly());
    if (QString engine = PrepareDataAndEngine(); !engine.isEmpty())
        return engine;
    // Failures here are swallowed on purpose, so start-up still returns empty text and goes on.
    try {
        EnsureForfeitTable();
        EnsureRecordTables();
    } catch (const AppError&) {
        // A database that cannot be opened or written is reported by the first window that uses it.
    }
    return QString();
}

QString PrepareDataAndEngine()
{
    if (QString missing = MissingDataText(); !missing.isEmpty())
        return missing;
    const QString engine = AppFilePath(EngineLibraryFile());
    try {
        if (!LoadEngineLibrary(engine)) {
            return QStringLiteral("无法加载数据库引擎：\n%1\n\n%2")
                .arg(QDir::toNativeSeparators(engine), EngineLoadErrorText());
        }
    } catch (const AppError& e) {
        return e.Text();
    }
    return QString();
}
