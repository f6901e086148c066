#include "draw/ui/CuePlayers.h"

#include "app/ui/Wiring.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace {

constexpr std::array<DrawCue, 4> AllCues = {DrawCue::Start, DrawCue::Roll, DrawCue::Stop, DrawCue::Results};

std::size_t At(DrawCue cue)
{
    return static_cast<std::size_t>(cue);
}

} // namespace

CuePlayers::CuePlayers(QObject* parent, std::function<QString(DrawCue)> pathOf, std::function<void()> ended,
                       std::function<void(const QString&, const QString&)> failed)
    : QObject(parent), m_pathOf(std::move(pathOf)), m_ended(std::move(ended)), m_failed(std::move(failed))
{
    // Every cue's music loads now, so that it has settled long before the draw needs it.
    for (const DrawCue cue : AllCues)
        Prepare(cue);
}

CuePlayers::~CuePlayers()
{
    for (const DrawCue cue : AllCues) {
        if (m_cues[At(cue)].player && Settled(cue))
            m_cues[At(cue)].player->stop();
    }
}

void CuePlayers::Prepare(DrawCue cue)
{
    Cue& c = m_cues[At(cue)];
    if (c.player)
        return;
    const QString path = m_pathOf(cue);
    if (!QFileInfo(path).isFile())
        return; // made when the file is there and the cue is asked for
    c.player = new QMediaPlayer(this);
    c.player->setObjectName(QStringLiteral("MediaPlayer%1").arg(static_cast<int>(cue) + 1));
    c.output = new QAudioOutput(this);
    c.player->setAudioOutput(c.output);
    OnEvent(c.player, &QMediaPlayer::mediaStatusChanged, this, [this, cue](QMediaPlayer::MediaStatus status) {
        Cue& changed = m_cues[At(cue)];
        if (status == QMediaPlayer::LoadingMedia)
            changed.loadedFor.invalidate();
        else if (!changed.loadedFor.isValid())
            changed.loadedFor.start();
        if (status == QMediaPlayer::EndOfMedia && m_current == cue && m_ended)
            m_ended();
    });
    connect(c.player, &QMediaPlayer::errorOccurred, this,
            [this, cue, path](QMediaPlayer::Error error, const QString& text) {
                Cue& failed = m_cues[At(cue)];
                if (failed.broken)
                    return;
                failed.broken = true;
                if (!m_failed)
                    return;
                // The player's own words (often English) stay as a detail after the reason.
                const QString reason = error == QMediaPlayer::FormatError || error == QMediaPlayer::ResourceError
                                           ? QStringLiteral("音乐文件已损坏，或不是能播放的 MP3 文件")
                                       : error == QMediaPlayer::AccessDeniedError
                                           ? QStringLiteral("没有读取音乐文件的权限")
                                           : QStringLiteral("无法播放");
                m_failed(path, text.isEmpty() ? reason : reason + QStringLiteral("（") + text + QStringLiteral("）"));
            });
    c.player->setSource(QUrl::fromLocalFile(path));
}

bool CuePlayers::Settled(DrawCue cue) const
{
    const Cue& c = m_cues[At(cue)];
    return c.player && c.player->mediaStatus() != QMediaPlayer::LoadingMedia && c.loadedFor.isValid() &&
           c.loadedFor.elapsed() >= SettleMilliseconds;
}

void CuePlayers::Halt(DrawCue cue)
{
    // A player whose music never loaded is never stopped: stopping its pipeline can hold the stage.
    QMediaPlayer* player = m_cues[At(cue)].player;
    if (!player || m_cues[At(cue)].broken || player->playbackState() == QMediaPlayer::StoppedState)
        return;
    if (Settled(cue))
        player->stop();
    else
        player->pause();
}

void CuePlayers::Play(DrawCue cue)
{
    if (m_current && *m_current != cue)
        Halt(*m_current);
    m_current = cue;
    Prepare(cue);
    QMediaPlayer* player = m_cues[At(cue)].player;
    if (!player || m_cues[At(cue)].broken)
        return;
    // From the beginning: a settled player is sought there; one still settling has not played yet.
    if (Settled(cue) && player->position() != 0)
        player->setPosition(0);
    // A machine without a sound device runs the draw in silence.
    if (!QMediaDevices::audioOutputs().isEmpty())
        player->play();
}

void CuePlayers::Stop()
{
    if (m_current)
        Halt(*m_current);
    m_current.reset();
}

QMediaPlayer* CuePlayers::Player(DrawCue cue) const
{
    return m_cues[At(cue)].player;
}
