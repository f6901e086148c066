#pragma once

#include "app/AppError.h"
#include "app/UserInterface.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

// Records what the core shows and answers its questions from a script (No once the script runs out).
class RecordingUserInterface final : public IUserInterface
{
public:
    struct Shown
    {
        QString kind; // "message", "info", "error", "question" or "choice"
        QString text;
        bool noByDefault = false; // a question whose Enter (or a stray key) answers No
    };

    RecordingUserInterface() { InstallUserInterface(this); }
    ~RecordingUserInterface() override { InstallUserInterface(nullptr); }
    RecordingUserInterface(const RecordingUserInterface&) = delete;
    RecordingUserInterface& operator=(const RecordingUserInterface&) = delete;

    void ShowMessage(const QString& text) override { shown.push_back({QStringLiteral("message"), text}); }
    void ShowInfo(const QString& text) override { shown.push_back({QStringLiteral("info"), text}); }
    void ShowError(const QString& text) override { shown.push_back({QStringLiteral("error"), text}); }
    bool AskYesNo(const QString& text) override;
    bool AskYesNoDefaultNo(const QString& text) override;
    int AskErrorChoice(const QString& text, const QStringList& buttons) override;
    void ProcessPendingEvents() override
    {
        ++pendingEventRuns;
        if (onPendingEvents)
            onPendingEvents();
    }

    std::vector<Shown> shown;
    std::deque<bool> answers;
    std::deque<int> choices;            // AskErrorChoice; the last button once they run out
    std::function<void()> beforeChoice; // runs while the box would be open
    int pendingEventRuns = 0;
    std::function<void()> onPendingEvents; // stands for the events that arrive while the core waits
};

// A temporary program folder with a Data folder: ExeFolder points at it for the fixture's lifetime.
// The engine library is linked into Data and loaded; withDatabase creates a fresh keyed database.
class TempExeFolder
{
public:
    explicit TempExeFolder(bool withDatabase = true);
    ~TempExeFolder();
    TempExeFolder(const TempExeFolder&) = delete;
    TempExeFolder& operator=(const TempExeFolder&) = delete;

    [[nodiscard]] QString Path() const { return m_dir.path() + u'/'; }
    [[nodiscard]] QString DataPath(const QString& relative) const
    {
        return Path() + QStringLiteral("Data/") + relative;
    }
    // Makes the picture and music folders and copies the named files (paths below Data) from our assets.
    void AddAssets(std::initializer_list<const char*> files) const;

private:
    QTemporaryDir m_dir;
};

// The four music files of the draw, as AddAssets takes them.
#define VARNELO_TEST_CUES                                                                                              \
    "抽奖音乐/Start/ExeRun.mp3", "抽奖音乐/Start/worldcup.mp3", "抽奖音乐/end/end.mp3", "抽奖音乐/背景音乐1.mp3"

// A tier at the end of the draw order, stored as the prize editor stores it.
void AddTier(const QString& title, int allNum, int perNum, const QString& prizeTitle = QString(),
             const QString& picName = QString());

// The text of the AppError that body raises, or "<no error>".
template <typename Body> [[nodiscard]] QString ErrorText(Body&& body)
{
    try {
        body();
    } catch (const AppError& e) {
        return e.Text();
    }
    return QStringLiteral("<no error>");
}

// Lets events run until the condition holds or the time is up; returns whether it held.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);

// The number of file descriptors this process holds open; -1 on Windows, which cannot tell its open files
// from its other handles (the checks of leaked files are made on Linux).
[[nodiscard]] int OpenFileDescriptorCount();

// Runs body in a forked child process (for limits and identities that must not touch the test itself);
// the child's exit code is body's result, 100 + the signal when it was killed. POSIX only: the tests
// that need it (and file size limits, modes, pipes, mounts) are built for POSIX systems only.
#ifndef _WIN32
[[nodiscard]] int InChild(const std::function<int()>& body);
#endif

// The engine's file name in a Data folder on this system (qoxel.so; qoxel.dll on Windows).
[[nodiscard]] QString EngineFileName();
// Puts the test engine at path as a Data folder holds it: a link, or a copy on Windows (which has no links
// its library loader follows).
[[nodiscard]] bool PutTestEngine(const QString& path);

// Text in code page 936 (GBK) as a Chinese Windows tool writes it, made by the system's own converter (Qt's
// on Linux, Windows' on Windows), not by the program's: the fixture of a file from another tool.
[[nodiscard]] QByteArray GbkBytes(const QString& text);

// Writes bytes to a file, replacing it.
void WriteFile(const QString& path, const QByteArray& bytes);
[[nodiscard]] QByteArray ReadFile(const QString& path);
