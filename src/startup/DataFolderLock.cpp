#include "startup/DataFolderLock.h"

#include "app/ExeFolder.h"
#include "app/UserInterface.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QStringList TakeOverButtons = {QStringLiteral("继续"), QStringLiteral("退出")};

QString InUseText(const QString& dataFolder)
{
    return QStringLiteral("抽奖程序已经在使用这个数据文件夹：") + QDir::toNativeSeparators(dataFolder);
}

QString CannotLockText(const QString& path, const QString& why)
{
    return QStringLiteral("无法在数据文件夹中建立锁文件：") + QDir::toNativeSeparators(path) +
           (why.isEmpty() ? QString() : u'\n' + why);
}

// The platform's lock on an open file: held until the file is closed or the process ends.
enum class LockResult
{
    Taken,
    HeldElsewhere,
    Failed,
};

#ifdef Q_OS_WIN
qintptr OpenLockFile(const QString& path, QString& why)
{
    HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        file = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        why = QStringLiteral("错误代码 %1").arg(GetLastError());
        return -1;
    }
    return reinterpret_cast<qintptr>(file);
}

// A byte far beyond the text is locked, so that the text stays readable to others.
LockResult LockOpenFile(qintptr handle)
{
    OVERLAPPED at{};
    at.Offset = 0x7FFFFFFF;
    if (LockFileEx(reinterpret_cast<HANDLE>(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return LockResult::Taken;
    return GetLastError() == ERROR_LOCK_VIOLATION ? LockResult::HeldElsewhere : LockResult::Failed;
}

QByteArray ReadAll(qintptr handle)
{
    QByteArray text(4096, Qt::Uninitialized);
    DWORD read = 0;
    SetFilePointer(reinterpret_cast<HANDLE>(handle), 0, nullptr, FILE_BEGIN);
    if (!ReadFile(reinterpret_cast<HANDLE>(handle), text.data(), static_cast<DWORD>(text.size()), &read, nullptr))
        read = 0;
    text.truncate(static_cast<qsizetype>(read));
    return text;
}

void Rewrite(qintptr handle, const QByteArray& text)
{
    const auto file = reinterpret_cast<HANDLE>(handle);
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    DWORD written = 0;
    if (WriteFile(file, text.constData(), static_cast<DWORD>(text.size()), &written, nullptr))
        SetEndOfFile(file);
}

void CloseLockFile(qintptr handle)
{
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

// Opened without sharing deletion: nobody can remove or replace the file while it is held, so the lock file
// alone keeps a second copy out.
bool IsFileAtPath(qintptr, const QString&)
{
    return true;
}

qintptr OpenFolderForLock(const QString&)
{
    return -1;
}
#else
qintptr OpenLockFile(const QString& path, QString& why)
{
    const QByteArray name = QFile::encodeName(path);
    // Never through a link, never blocking on something that is no file.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0 && errno == EACCES) // another user's lock file: it can still be locked, only not written
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    return fd;
}

LockResult LockOpenFile(qintptr handle)
{
    if (::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0)
        return LockResult::Taken;
    return errno == EWOULDBLOCK ? LockResult::HeldElsewhere : LockResult::Failed;
}

QByteArray ReadAll(qintptr handle)
{
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t read = ::pread(static_cast<int>(handle), text.data(), static_cast<size_t>(text.size()), 0);
    text.truncate(read > 0 ? static_cast<qsizetype>(read) : 0);
    return text;
}

void Rewrite(qintptr handle, const QByteArray& text)
{
    const int fd = static_cast<int>(handle);
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, text.constData(), static_cast<size_t>(text.size()), 0);
}

void CloseLockFile(qintptr handle)
{
    ::close(static_cast<int>(handle));
}

// The Data folder itself, locked beside the lock file: deleting the lock file from under a running copy
// cannot let a second copy in.
qintptr OpenFolderForLock(const QString& folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool IsFileAtPath(qintptr handle, const QString& path)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return ::fstat(static_cast<int>(handle), &held) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
#endif

QString LocalHost()
{
    return QSysInfo::machineHostName();
}

// Removes what lies where the lock file belongs and is no file: a link, an empty folder, a device node.
bool RemoveNonFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir().rmdir(path);
    return QFile::remove(path);
}

} // namespace

LockFileOwner ParseLockFile(const QByteArray& text)
{
    // One of ours: a process id, a name and a host, each a line of printable text. Anything else (junk a
    // disk left, another program's file) tells nothing and is taken over as a killed copy's.
    const QList<QByteArray> lines = text.split('\n');
    LockFileOwner owner;
    if (lines.size() < 3)
        return owner;
    static const QRegularExpression processId(QStringLiteral("^[0-9]{1,10}$"));
    const QString pid = QString::fromUtf8(lines[0]).trimmed();
    const QString name = QString::fromUtf8(lines[1]).trimmed();
    const QString host = QString::fromUtf8(lines[2]).trimmed();
    const auto printable = [](const QString& value) {
        return !value.isEmpty() && value.size() <= 255 && !value.contains(QChar::ReplacementCharacter) &&
               std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.isPrint(); });
    };
    if (!processId.match(pid).hasMatch() || !printable(name) || !printable(host))
        return owner;
    owner.host = host;
    if (lines.size() >= 4 && QDateTime::fromString(QString::fromUtf8(lines[3]).trimmed(), Qt::ISODate).isValid())
        owner.started = QString::fromUtf8(lines[3]).trimmed();
    return owner;
}

QString ForeignLockText(const LockFileOwner& owner, const QString& dataFolder)
{
    const QDateTime started = QDateTime::fromString(owner.started, Qt::ISODate);
    const QString when =
        started.isValid() ? QStringLiteral("在 ") + started.toString(QStringLiteral("MM-dd hh:mm ")) : QString();
    return QStringLiteral("数据文件夹 %1 的锁文件由 %2 上的抽奖程序%3建立，这台电脑无法确认那个程序是否已经关闭。\n\n"
                          "如果没有别的电脑正在使用这个数据文件夹（例如它是从别的电脑复制来的），选择“继续”；"
                          "否则选择“退出”。")
        .arg(QDir::toNativeSeparators(dataFolder), owner.host, when);
}

DataFolderLock::~DataFolderLock()
{
    Release();
}

void DataFolderLock::Release() noexcept
{
    if (m_handle >= 0)
        CloseLockFile(m_handle);
    m_handle = -1;
    if (m_folderHandle >= 0)
        CloseLockFile(m_folderHandle);
    m_folderHandle = -1;
}

QString ReadOnlyDataText(const QString& dataFolder)
{
    return QStringLiteral("数据文件夹是只读的：%1\n\n可以查看奖项、名单和抽奖结果，但不能保存任何修改，也不能抽奖。"
                          "要抽奖，请把程序文件夹复制到可以写入的磁盘上。")
        .arg(QDir::toNativeSeparators(dataFolder));
}

namespace {

// A lock held for an instant (another start looking, a backup tool or an indexer) is waited for a moment
// before the folder is called in use.
LockResult LockWithPatience(qintptr handle, int patienceMs = DataFolderLockPatienceMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const LockResult result = LockOpenFile(handle);
        if (result != LockResult::HeldElsewhere || waited.elapsed() >= patienceMs)
            return result;
        QThread::msleep(50);
    }
}

} // namespace

ScopedFileLock::ScopedFileLock(const QString& path, int patienceMs)
{
    QString why;
    const qintptr handle = OpenLockFile(path, why);
    if (handle < 0)
        return;
    if (LockWithPatience(handle, patienceMs) == LockResult::Taken)
        m_handle = handle;
    else
        CloseLockFile(handle);
}

ScopedFileLock::~ScopedFileLock()
{
    if (m_handle >= 0)
        CloseLockFile(m_handle);
}

QString DataFolderLock::Acquire()
{
    Release();
    m_declined = false;
    m_readOnly = false;
    const QString path = ExeFolder() + QString::fromUtf8(DataFolderLockFile);
    const QString dataFolder = QDir::cleanPath(ExeFolder() + QString::fromUtf8(DataFolderName));
    const QString database = QDir::cleanPath(ExeFolder() + QStringLiteral("Data/Data.dll"));
    // A database in a folder that cannot be written cannot be written either (the engine's journal goes
    // beside it).
    if (!QFileInfo(dataFolder).isWritable() || !QFileInfo(database).isWritable()) {
        m_readOnly = true;
        return QString();
    }

    // Something else where the lock file belongs (a folder, a link, a device): said, and taken away only
    // when the operator agrees.
    const QFileInfo existing(path);
    if (existing.isSymLink() || (existing.exists() && !existing.isFile())) {
        const QString what = QStringLiteral("数据文件夹中应当是锁文件的位置上是一个%1：%"
                                            "2\n\n选择“继续”删除它并打开数据文件夹；选择“退出”结束程序。")
                                 .arg(existing.isSymLink() ? QStringLiteral("链接")
                                      : existing.isDir()   ? QStringLiteral("文件夹")
                                                           : QStringLiteral("特殊文件"),
                                      QDir::toNativeSeparators(path));
        if (AskErrorChoice(what, TakeOverButtons) != 0) {
            m_declined = true;
            return InUseText(dataFolder);
        }
        if (!RemoveNonFile(path))
            return CannotLockText(path, QStringLiteral("无法删除它，请手工删除后再启动。"));
    }

    // The path may be replaced between the open and the lock (another start removing what was no file
    // there): the file locked must still be the one the path names, else the lock is taken again.
    for (int attempt = 0; m_handle < 0; ++attempt) {
        QString why;
        const qintptr handle = OpenLockFile(path, why);
        if (handle < 0)
            return CannotLockText(path, why);
        switch (LockWithPatience(handle)) {
        case LockResult::Taken:
            break;
        case LockResult::HeldElsewhere:
            CloseLockFile(handle);
            return InUseText(dataFolder);
        case LockResult::Failed:
            CloseLockFile(handle);
            return CannotLockText(path, QString());
        }
        if (IsFileAtPath(handle, path) || attempt == 2)
            m_handle = handle;
        else
            CloseLockFile(handle);
    }
    if (const qintptr folder = OpenFolderForLock(dataFolder); folder >= 0) {
        m_folderHandle = folder;
        if (LockWithPatience(folder) == LockResult::HeldElsewhere) {
            Release();
            return InUseText(dataFolder);
        }
    }

    // The system vouches that no copy on this computer holds the folder. A lock file written on another
    // computer may belong to a copy running there on a shared folder: that only the operator knows.
    const LockFileOwner owner = ParseLockFile(ReadAll(m_handle));
    if (!owner.host.isEmpty() && owner.host != LocalHost() &&
        AskErrorChoice(ForeignLockText(owner, dataFolder), TakeOverButtons) != 0) {
        Release();
        m_declined = true;
        return InUseText(dataFolder);
    }
    const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                            QCoreApplication::applicationName().toUtf8() + '\n' + LocalHost().toUtf8() + '\n' +
                            QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n';
    Rewrite(m_handle, text);
    return QString();
}
