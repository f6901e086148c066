#pragma once

#include "draw/DrawView.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QAudioOutput;
class QMediaPlayer;

// The draw's music: one player per cue, each given its file once, when the window is made. Qt's GStreamer
// player can deadlock (a frozen stage) when its source is replaced, or it is sought or stopped, while its
// decoder is still being set up, which goes on for a moment after the music reports itself loaded. So a
// player's source never changes, and a player is only sought or stopped once its music has been loaded
// for a while ("settled"); before that a cue just plays and a stop pauses.
class CuePlayers : public QObject
{
public:
    static constexpr qint64 SettleMilliseconds = 500;

    // pathOf gives each cue's file; ended runs when the cue playing now reaches its end; failed reports
    // a file that cannot be played, with the player's reason.
    CuePlayers(QObject* parent, std::function<QString(DrawCue)> pathOf, std::function<void()> ended,
               std::function<void(const QString& path, const QString& reason)> failed);
    ~CuePlayers() override;
    CuePlayers(const CuePlayers&) = delete;
    CuePlayers& operator=(const CuePlayers&) = delete;

    // Plays a cue from its beginning (the other cues stop); the file must exist.
    void Play(DrawCue cue);
    void Stop();

    [[nodiscard]] QMediaPlayer* Player(DrawCue cue) const;
    [[nodiscard]] bool Settled(DrawCue cue) const;

private:
    struct Cue
    {
        QMediaPlayer* player = nullptr;
        QAudioOutput* output = nullptr;
        QElapsedTimer loadedFor; // since the music reported itself loaded
        bool broken = false;     // its file could not be played: reported once, then the player is left alone
    };

    void Prepare(DrawCue cue);
    void Halt(DrawCue cue);

    std::function<QString(DrawCue)> m_pathOf;
    std::function<void()> m_ended;
    std::function<void(const QString&, const QString&)> m_failed;
    std::array<Cue, 4> m_cues;
    std::optional<DrawCue> m_current;
};
