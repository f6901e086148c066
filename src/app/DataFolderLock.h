#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The lock file "Data/Varnelo.lock" that keeps a second copy of the program off a Data folder in use:
// two copies drawing the same tiers would store more winners than places. The lock of a copy that was
// killed is recovered at the next start.
class DataFolderLock
{
public:
    DataFolderLock();
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of the Data folder below ExeFolder. Returns the text to show when another running
    // copy holds it or it cannot be made, empty text when this program holds it now, until destruction.
    [[nodiscard]] QString Acquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};

inline constexpr const char* DataFolderLockFile = "Data/Varnelo.lock";
