#include "app/DataFolderLock.h"

#include "app/ExeFolder.h"

#include <QDir>
#include <QLockFile>

DataFolderLock::DataFolderLock() = default;

DataFolderLock::~DataFolderLock() = default;

QString DataFolderLock::Acquire()
{
    const QString path = ExeFolder() + QString::fromUtf8(DataFolderLockFile);
    auto lock = std::make_unique<QLockFile>(path);
    // Held for the whole run: never stale by age, only when the copy that wrote it is gone.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return QString();
    }
    if (lock->error() == QLockFile::LockFailedError) {
        const QString dataFolder = QDir::cleanPath(ExeFolder() + QString::fromUtf8(DataFolderName));
        return QStringLiteral("抽奖程序已经在使用这个数据文件夹：") + QDir::toNativeSeparators(dataFolder);
    }
    return QStringLiteral("无法在数据文件夹中建立锁文件：") + QDir::toNativeSeparators(path);
}
