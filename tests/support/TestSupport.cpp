/*
 * Implements the shared test helpers: a user interface that records every box and answers from
 * queued replies, and a temporary program folder with its own engine library and database. It also
 * holds small file, wait, descriptor, child-process and encoding utilities. TempExeFolder points
 * the program's folder at a fresh temporary directory while it lives, and at a path under the temp
 * folder afterwards.
 */
#include "support/TestSupport.h"

#include "app/ExeFolder.h"
#include "store/DatabaseSchema.h"
#include "store/LuckyHelper.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <QStringEncoder>

#include <sys/wait.h>
#include <unistd.h>
#endif

// Records the question, then takes the next queued answer from the front; once the queue is empty,
// every answer is no.
bool RecordingUserInterface::AskYesNo(const QString& text)
{
    shown.push_back({QStringLiteral("question"), text});
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

bool RecordingUserInterface::AskYesNoDefaultNo(const QString& text)
{
    const bool answer = AskYesNo(text);
    // Marks the entry that AskYesNo just pushed, so a test can see that the box defaulted to no.
    shown.back().noByDefault = true;
    return answer;
}

// Records the box first, then runs beforeChoice, then answers. With no queued choice the last
// button is picked, for example index 2 of three.
int RecordingUserInterface::AskErrorChoice(const QString& text, const QStringList& buttons)
{
    shown.push_back({QStringLiteral("choice"), text});
    if (beforeChoice)
        beforeChoice();
    if (choices.empty())
        return static_cast<int>(buttons.size()) - 1;
    const int choice = choices.front();
    choices.pop_front();
    return choice;
}

// The engine library is placed and loaded before CreateDatabase runs, and any failed step throws
// so the test stops at once.
TempExeFolder::TempExeFolder(bool withDatabase)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
    SetExeFolder(m_dir.path());
    const QString engine = DataPath(EngineFileName());
    if (!PutTestEngine(engine))
        throw std::runtime_error("cannot place the engine library");
    if (!LoadEngineLibrary(engine))
        throw std::runtime_error("cannot load the engine library");
    if (withDatabase)
        CreateDatabase(DataPath(QStringLiteral("Data.dll")));
}

void TempExeFolder::AddAssets(std::initializer_list<const char*> files) const
{
    for (const char* folder : {"背景图片", "奖品图片", "抽奖音乐/Start", "抽奖音乐/end"})
        QDir().mkpath(DataPath(QString::fromUtf8(folder)));
    for (const char* file : files) {
        if (!QFile::copy(QStringLiteral(VARNELO_TEST_ASSETS "/") + QString::fromUtf8(file),
                         DataPath(QString::fromUtf8(file))))
            throw std::runtime_error("cannot copy a test asset");
    }
}

void AddTier(const QString& title, int allNum, int perNum, const QString& prizeTitle, const QString& picName)
{
    ASSERT_TRUE(InsertPrize(
        SqlLiteral(title), QString::number(allNum), QString::number(perNum), SqlLiteral(prizeTitle),
        SqlLiteral(picName),
        QString::number(SelectMaxPlusOne(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), DatabaseFile))));
}

TempExeFolder::~TempExeFolder()
{
    // Points the program away from the temporary folder once the test ends.
    SetExeFolder(QDir::tempPath() + QStringLiteral("/varnelo-no-exe-folder"));
}

// Checks the condition first, then alternates up to 5 ms of event processing with a 2 ms sleep
// until the condition holds or the deadline passes.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

int OpenFileDescriptorCount()
{
#ifdef _WIN32
    // Windows keeps no list of a process's open files apart from its other handles (threads, events),
    // which come and go on their own; under Wine /proc would list Wine's own descriptors.
    return -1;
#else
    // Only a comparison between two calls is meaningful; on Windows both calls give -1, so such a
    // comparison always holds.
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
#endif
}

#ifndef _WIN32
int InChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    // Returns the exit code of the child's body, or 100 plus the signal number if a signal ended
    // the child, for example 111 for signal 11.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}
#endif

QString EngineFileName()
{
    return QFileInfo(EngineLibraryFile()).fileName();
}

bool PutTestEngine(const QString& path)
{
#ifdef _WIN32
    return QFile::copy(QStringLiteral(VARNELO_TEST_ENGINE), path);
#else
    // A symbolic link instead of a copy.
    return QFile::link(QStringLiteral(VARNELO_TEST_ENGINE), path);
#endif
}

QByteArray GbkBytes(const QString& text)
{
#ifdef _WIN32
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int size = static_cast<int>(text.size());
    // The first call only measures the encoded size; the second fills the buffer of that size.
    QByteArray bytes(WideCharToMultiByte(936, 0, wide, size, nullptr, 0, nullptr, nullptr), Qt::Uninitialized);
    WideCharToMultiByte(936, 0, wide, size, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
#else
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
#endif
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
