#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Which file a path names now: the volume and the file's number on it (the inode; the file index on
// Windows). A file moved or copied over the path is another file, even with the same size and time.
struct FileIdentity
{
    quint64 volume = 0;
    quint64 file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Empty when the path names no file that can be looked at.
[[nodiscard]] std::optional<FileIdentity> IdentityOfFile(const QString& path);
