#pragma once

#include "draw/DrawView.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CueWorker;
class QMediaPlayer;
class QThread;
class QTimer;

// The draw's music, played on a thread of its own. Qt's GStreamer player can deadlock inside its own calls
// (seen while a new player loads its file): on the window's thread that would freeze the stage in front
// of the hall. Here only the music's thread can be held; the stage goes on, and a thread that stops
// answering is replaced at the next cue, so the music comes back.
//
// On that thread a cue plays from a player made at its moment and played at once. Qt's GStreamer player
// plays late by about as long as it sat loaded, or paused after a seek, before it plays (its sink's clock
// runs on meanwhile): a roll cued seconds after its music loaded, or a cue stopped and played again, was
// silent for seconds. The player a cue had is paused (silent at once) and let go once its music has been
// loaded for a while ("settled"): seeking, stopping or replacing a player still being set up can deadlock
// it too.
//
// A held thread is found by a watch that runs while a cue waits for it: the thread is replaced and the cue
// that should be playing (or the silence) is played again from the new one, without waiting for the next cue:
// the results listing's music, asked for once, comes back within seconds.
class CuePlayers : public QObject
{
public:
    static constexpr qint64 SettleMilliseconds = 500;
    // A music thread that has not finished a cue for this long is taken to be held and is replaced.
    static constexpr qint64 StuckMilliseconds = 3000;

    // pathOf gives each cue's file (asked once, here); ended runs when the cue playing now reaches its end;
    // failed reports a file that cannot be played, with the player's reason; loaded a file whose music
    // loaded. All run on this object's thread.
    CuePlayers(QObject* parent, const std::function<QString(DrawCue)>& pathOf, std::function<void()> ended,
               std::function<void(const QString& path, const QString& reason)> failed,
               std::function<void(const QString& path)> loaded = {});
    ~CuePlayers() override;
    CuePlayers(const CuePlayers&) = delete;
    CuePlayers& operator=(const CuePlayers&) = delete;

    // Plays a cue from its beginning (the other cues stop); the file must exist.
    void Play(DrawCue cue);
    void Stop();

    // The cue's player now and whether it has settled, as the music's thread has them (for tests; these
    // wait for that thread).
    [[nodiscard]] QMediaPlayer* Player(DrawCue cue) const;
    [[nodiscard]] bool Settled(DrawCue cue) const;
    // The cue the music's thread plays now (none after Stop).
    [[nodiscard]] std::optional<DrawCue> Current() const;
    // Runs a step on the music's thread, in order with the cues (the tests hold the thread with one).
    void RunOnMusicThread(std::function<void()> step);
    // How many times a held music thread was replaced.
    [[nodiscard]] int Restarts() const noexcept { return m_restarts; }
    // How many times, in this program, a player that ended the moment it started was played again.
    [[nodiscard]] static int Retries();

private:
    void StartWorker();
    // Leaves a held thread with its players and starts a new one.
    void Replace();
    // Runs a command on the music's thread, in order; a held thread is replaced first.
    void Post(std::function<void(CueWorker&)> command);
    // The cue that should be playing now (none after Stop), played on the music's thread.
    void PostWanted();
    // While a command waits: a held thread is replaced and the music that should be playing comes back.
    void Watch();
    [[nodiscard]] bool Held();

    std::array<QString, 4> m_paths;
    std::function<void()> m_ended;
    std::function<void(const QString&, const QString&)> m_failed;
    std::function<void(const QString&)> m_loaded;
    QThread* m_thread = nullptr;
    CueWorker* m_worker = nullptr;
    // Commands posted and done; done is counted on the music's thread.
    quint64 m_posted = 0;
    std::shared_ptr<std::atomic<quint64>> m_done;
    quint64 m_doneSeen = 0;
    QElapsedTimer m_sinceDoneMoved; // since the music's thread last finished a command, as seen here
    int m_restarts = 0;
    std::optional<DrawCue> m_wanted;
    QTimer* m_watch = nullptr;
    int m_rescues = 0; // threads the watch replaced since the last cue: a framework that holds every new
                       // thread is left alone after a few, not fed a thread every few seconds
};
