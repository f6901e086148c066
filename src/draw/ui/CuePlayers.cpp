#include "draw/ui/CuePlayers.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr std::array<DrawCue, 4> AllCues = {DrawCue::Start, DrawCue::Roll, DrawCue::Stop, DrawCue::Results};

std::size_t At(DrawCue cue)
{
    return static_cast<std::size_t>(cue);
}

// How long the window waits for the music's thread to end when the window goes (a slow machine may still be
// loading a file then): a held one is left.
constexpr unsigned long EndWaitMs = 5000;

// How often a command that waits for the music's thread is looked at, and how many threads the watch
// replaces for one cue.
constexpr int WatchMs = 250;
constexpr int MaxRescues = 2;

// How many times a player that ended at once is played again, and how soon after its start an end counts
// as at once (short of half the file's length too: a length estimated from a variable bit rate can be
// twice the real one, and a jingle that played to its end is not played again).
constexpr int MaxRetries = 3;
constexpr qint64 QuickEndMs = 1000;

std::atomic<int>& RetriesSoFar()
{
    static std::atomic<int> retries{0};
    return retries;
}

// The music threads left behind, held: known to the end of the program rather than lost.
std::vector<QThread*>& LeftBehind()
{
    static std::vector<QThread*> threads;
    return threads;
}

} // namespace

// The players, on the music's thread: everything here runs there.
class CueWorker : public QObject
{
    Q_OBJECT

public:
    explicit CueWorker(std::array<QString, 4> paths) : m_paths(std::move(paths)) {}
    ~CueWorker() override
    {
        for (const DrawCue cue : AllCues) {
            if (m_cues[At(cue)].player && Settled(cue))
                m_cues[At(cue)].player->stop();
        }
    }
    CueWorker(const CueWorker&) = delete;
    CueWorker& operator=(const CueWorker&) = delete;

    // Every cue's music loads now: a broken file is reported when the window opens, and the system's
    // decoders are ready before the first cue.
    void PrepareAll()
    {
        for (const DrawCue cue : AllCues)
            Prepare(cue);
    }

    void Play(DrawCue cue, bool audible)
    {
        if (m_current && *m_current != cue)
            Halt(*m_current);
        m_current = cue;
        if (m_cues[At(cue)].broken)
            return;
        // From the beginning, at once: a settled player gives way to a new one; one still settling was made a
        // moment ago and plays as it is.
        if (audible && Settled(cue))
            LetGo(cue);
        Prepare(cue);
        Cue& c = m_cues[At(cue)];
        if (!c.player || !audible)
            return; // a machine without a sound device runs the draw in silence
        c.playedFor.start();
        c.player->play();
    }

    void Stop()
    {
        if (m_current)
            Halt(*m_current);
        m_current.reset();
    }

    [[nodiscard]] QMediaPlayer* Player(DrawCue cue) const { return m_cues[At(cue)].player; }
    [[nodiscard]] std::optional<DrawCue> Current() const { return m_current; }

    [[nodiscard]] bool Settled(DrawCue cue) const
    {
        const Cue& c = m_cues[At(cue)];
        return c.player && c.player->mediaStatus() != QMediaPlayer::LoadingMedia && c.loadedFor.isValid() &&
               c.loadedFor.elapsed() >= CuePlayers::SettleMilliseconds;
    }

Q_SIGNALS:
    void Ended();
    void Failed(const QString& path, const QString& reason);
    void Loaded(const QString& path);

private:
    struct Cue
    {
        QMediaPlayer* player = nullptr; // its audio output is its child
        QElapsedTimer loadedFor;        // since the music reported itself loaded
        QElapsedTimer playedFor;        // since it was asked to play
        int retries = 0;                // times it ended at once, without a sound, and was played again
        bool broken = false;            // its file could not be played: reported once, then the player is left alone
    };

    void Prepare(DrawCue cue)
    {
        Cue& c = m_cues[At(cue)];
        if (c.player)
            return;
        const QString path = m_paths[At(cue)];
        if (!QFileInfo(path).isFile())
            return; // made when the file is there and the cue is asked for
        auto* player = new QMediaPlayer(this);
        c.player = player;
        player->setObjectName(QStringLiteral("MediaPlayer%1").arg(static_cast<int>(cue) + 1));
        player->setAudioOutput(new QAudioOutput(player));
        connect(player, &QMediaPlayer::mediaStatusChanged, this, [this, cue, player](QMediaPlayer::MediaStatus status) {
            Cue& changed = m_cues[At(cue)];
            if (changed.player != player)
                return; // let go
            if (status == QMediaPlayer::LoadingMedia)
                changed.loadedFor.invalidate();
            else if (!changed.loadedFor.isValid())
                changed.loadedFor.start();
            if (status == QMediaPlayer::LoadedMedia)
                Q_EMIT Loaded(m_paths[At(cue)]);
            if (status != QMediaPlayer::EndOfMedia || m_current != cue)
                return;
            // A new player now and then ends the moment it starts, having played nothing (more often on a
            // loaded machine): it is played again, a few times.
            if (changed.retries < MaxRetries && changed.playedFor.isValid() &&
                changed.playedFor.elapsed() < std::min<qint64>(player->duration() / 2, QuickEndMs)) {
                ++changed.retries;
                RetriesSoFar().fetch_add(1);
                changed.playedFor.start();
                player->play();
                return;
            }
            Q_EMIT Ended();
        });
        connect(player, &QMediaPlayer::errorOccurred, this,
                [this, cue, path, player](QMediaPlayer::Error error, const QString& text) {
                    Cue& failed = m_cues[At(cue)];
                    if (failed.player != player || failed.broken)
                        return;
                    failed.broken = true;
                    // The player's own words (often English) stay as a detail after the reason.
                    const QString reason = error == QMediaPlayer::FormatError || error == QMediaPlayer::ResourceError
                                               ? QStringLiteral("音乐文件已损坏，或不是能播放的 MP3 文件")
                                           : error == QMediaPlayer::AccessDeniedError
                                               ? QStringLiteral("没有读取音乐文件的权限")
                                               : QStringLiteral("无法播放");
                    Q_EMIT Failed(path, text.isEmpty() ? reason
                                                       : reason + QStringLiteral("（") + text + QStringLiteral("）"));
                });
        player->setSource(QUrl::fromLocalFile(path));
    }

    void LetGo(DrawCue cue)
    {
        // A settled player only: paused now (silent at once), its pipeline ended when the event loop runs.
        QMediaPlayer* player = std::exchange(m_cues[At(cue)], Cue{}).player;
        disconnect(player, nullptr, this, nullptr);
        if (player->playbackState() == QMediaPlayer::PlayingState)
            player->pause();
        player->deleteLater();
    }

    void Halt(DrawCue cue)
    {
        // A player whose music never loaded is never stopped: stopping its pipeline can hold it.
        QMediaPlayer* player = m_cues[At(cue)].player;
        if (!player || m_cues[At(cue)].broken || player->playbackState() == QMediaPlayer::StoppedState)
            return;
        if (Settled(cue))
            LetGo(cue);
        else
            player->pause();
    }

    std::array<QString, 4> m_paths;
    std::array<Cue, 4> m_cues;
    std::optional<DrawCue> m_current;
};

CuePlayers::CuePlayers(QObject* parent, const std::function<QString(DrawCue)>& pathOf, std::function<void()> ended,
                       std::function<void(const QString&, const QString&)> failed,
                       std::function<void(const QString&)> loaded)
    : QObject(parent), m_ended(std::move(ended)), m_failed(std::move(failed)), m_loaded(std::move(loaded))
{
    for (const DrawCue cue : AllCues)
        m_paths[At(cue)] = pathOf(cue);
    // The media framework's own objects (its list of devices) are made on the window's thread, which lives
    // as long as the program.
    (void)QMediaDevices::audioOutputs();
    m_watch = new QTimer(this);
    m_watch->setInterval(WatchMs);
    connect(m_watch, &QTimer::timeout, this, &CuePlayers::Watch);
    StartWorker();
}

CuePlayers::~CuePlayers()
{
    disconnect(m_worker, nullptr, this, nullptr);
    CueWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::QueuedConnection);
    m_thread->quit();
    if (m_thread->wait(EndWaitMs))
        delete m_thread;
    else
        LeftBehind().push_back(m_thread); // held: ending the program ends it
}

void CuePlayers::StartWorker()
{
    m_done = std::make_shared<std::atomic<quint64>>(0);
    m_posted = 0;
    m_doneSeen = 0;
    m_sinceDoneMoved.invalidate();
    m_thread = new QThread; // never deleted while it runs: a held one is left behind
    m_thread->setObjectName(QStringLiteral("CueMusic"));
    m_worker = new CueWorker(m_paths);
    m_worker->moveToThread(m_thread);
    connect(m_worker, &CueWorker::Ended, this, [this] {
        if (m_ended)
            m_ended();
    });
    connect(m_worker, &CueWorker::Failed, this, [this](const QString& path, const QString& reason) {
        if (m_failed)
            m_failed(path, reason);
    });
    connect(m_worker, &CueWorker::Loaded, this, [this](const QString& path) {
        if (m_loaded)
            m_loaded(path);
    });
    m_thread->start();
    Post([](CueWorker& worker) { worker.PrepareAll(); });
}

bool CuePlayers::Held()
{
    const quint64 done = m_done->load();
    if (done != m_doneSeen) {
        m_doneSeen = done;
        m_sinceDoneMoved.start();
    }
    return done < m_posted && m_sinceDoneMoved.isValid() && m_sinceDoneMoved.elapsed() > StuckMilliseconds;
}

void CuePlayers::Replace()
{
    // The music's thread is held inside the media framework: it is left, with its players, and a new one
    // plays from here on. Should it ever come free, it ends and frees its players.
    disconnect(m_worker, nullptr, this, nullptr);
    QThread* thread = m_thread;
    // Deleted when its thread ends, even if the thread's loop has quit by the time it comes free.
    m_worker->deleteLater();
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
    LeftBehind().push_back(thread);
    ++m_restarts;
    StartWorker();
}

void CuePlayers::Post(std::function<void(CueWorker&)> command)
{
    if (Held())
        Replace();
    if (m_done->load() == m_posted)
        m_sinceDoneMoved.start(); // the clock of this command
    ++m_posted;
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, done = m_done, command = std::move(command)] {
            command(*worker);
            done->fetch_add(1);
        },
        Qt::QueuedConnection);
    m_watch->start();
}

void CuePlayers::PostWanted()
{
    const bool audible = !QMediaDevices::audioOutputs().isEmpty();
    Post([cue = m_wanted, audible](CueWorker& worker) {
        if (cue)
            worker.Play(*cue, audible);
        else
            worker.Stop();
    });
}

void CuePlayers::Watch()
{
    if (m_done->load() >= m_posted) {
        m_watch->stop();
        return;
    }
    if (m_rescues >= MaxRescues) {
        m_watch->stop(); // given up on until the next cue
        return;
    }
    if (!Held())
        return;
    ++m_rescues;
    Replace();
    PostWanted();
}

void CuePlayers::Play(DrawCue cue)
{
    m_wanted = cue;
    m_rescues = 0;
    PostWanted();
}

void CuePlayers::RunOnMusicThread(std::function<void()> step)
{
    Post([step = std::move(step)](CueWorker&) { step(); });
}

void CuePlayers::Stop()
{
    m_wanted.reset();
    m_rescues = 0;
    PostWanted();
}

QMediaPlayer* CuePlayers::Player(DrawCue cue) const
{
    QMediaPlayer* player = nullptr;
    CueWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [&player, worker, cue] { player = worker->Player(cue); }, Qt::BlockingQueuedConnection);
    return player;
}

bool CuePlayers::Settled(DrawCue cue) const
{
    bool settled = false;
    CueWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [&settled, worker, cue] { settled = worker->Settled(cue); }, Qt::BlockingQueuedConnection);
    return settled;
}

int CuePlayers::Retries()
{
    return RetriesSoFar().load();
}

std::optional<DrawCue> CuePlayers::Current() const
{
    std::optional<DrawCue> current;
    CueWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [&current, worker] { current = worker->Current(); }, Qt::BlockingQueuedConnection);
    return current;
}

#include "CuePlayers.moc"
