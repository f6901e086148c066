/*
 * Reads the volume and file number of the file a path names, through CreateFileW and
 * GetFileInformationByHandle on Windows and stat elsewhere. This lets a caller tell whether the
 * path still names the same file.
 */
#include "app/FileIdentity.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

std::optional<FileIdentity> IdentityOfFile(const QString& path)
{
#ifdef Q_OS_WIN
    // Opened for no access at all, sharing everything: looking never stands in anyone's way.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    // Closed before the result is checked, so the handle is released on both paths.
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    // The index is joined from two 32-bit halves; for example, high 1 and low 2 give 0x100000002.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<quint64>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
    struct stat named
    {
    };
    // stat follows a symbolic link, so a link yields the identity of its target.
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<quint64>(named.st_dev), static_cast<quint64>(named.st_ino)};
#endif
}
