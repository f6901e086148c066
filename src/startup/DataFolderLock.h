#pragma once

#include <QString>

// The lock file "Data/Varnelo.lock" that keeps a second copy of the program off a Data folder in use:
// two copies drawing the same tiers would store more winners than places. The lock is the system's own
// lock on the open file, so it ends with the process that holds it, however that process ends; the file's
// text (which computer, since when) only tells what is known about a lock the system cannot vouch for.
class DataFolderLock
{
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of the Data folder below ExeFolder. Returns the text to show when another running
    // copy on this computer holds it or it cannot be made, empty text when this program holds it now,
    // until destruction. A lock file another computer left (a folder copied or shared from there), or
    // something else lying where the lock file belongs, is described and the operator asked whether to
    // take it over (继续) or end (退出); ending returns a text too, and Declined() tells it was asked for.
    [[nodiscard]] QString Acquire();
    [[nodiscard]] bool Declined() const noexcept { return m_declined; }
    // The Data folder cannot be written at all (a read-only disk or share): no copy of the program can
    // change it, so it is opened without a lock, to be viewed.
    [[nodiscard]] bool ReadOnly() const noexcept { return m_readOnly; }

private:
    void Release() noexcept;

    qintptr m_handle = -1;       // the open lock file: a descriptor, or a HANDLE on Windows
    qintptr m_folderHandle = -1; // the Data folder, locked too where a lock file can be deleted while held
    bool m_declined = false;
    bool m_readOnly = false;
};

// A lock on a file held for a scope, for work two starts must not do at once (setting up a new Data
// folder). Waits up to patienceMs for it; Held() tells whether it was taken.
class ScopedFileLock
{
public:
    ScopedFileLock(const QString& path, int patienceMs);
    ~ScopedFileLock();
    ScopedFileLock(const ScopedFileLock&) = delete;
    ScopedFileLock& operator=(const ScopedFileLock&) = delete;
    [[nodiscard]] bool Held() const noexcept { return m_handle >= 0; }

private:
    qintptr m_handle = -1;
};

// The notice of a start on a Data folder that cannot be written.
[[nodiscard]] QString ReadOnlyDataText(const QString& dataFolder);

inline constexpr const char* DataFolderLockFile = "Data/Varnelo.lock";
// How long a start waits for a lock held by someone else before it says the folder is in use.
inline constexpr int DataFolderLockPatienceMs = 1500;

// What the lock file says of the copy that wrote it: the host and the time it started.
struct LockFileOwner
{
    QString host;
    QString started; // as written, "yyyy-MM-ddThh:mm:ss"; empty when unknown
};
// Reads the text a lock file holds (a process id, the program's name, the host, the start time, a line
// each); what cannot be read stays empty.
[[nodiscard]] LockFileOwner ParseLockFile(const QByteArray& text);
// The question that offers to take over a lock file another computer left.
[[nodiscard]] QString ForeignLockText(const LockFileOwner& owner, const QString& dataFolder);
