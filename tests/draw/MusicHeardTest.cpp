// The draw's music as the hall hears it: the sound output's monitor (the null sink the tests start) is
// recorded while the real draw window is driven by the space bar through ten rolls, and the recording
// must hold each cue's music within a moment of its key and silence where no music should play.
#include "draw/ui/CuePlayers.h"
#include "draw/ui/ufrmMain.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace {

constexpr int Rate = 44100;      // the recorder's frames a second (stereo, 16 bits)
constexpr qint64 Window = 441;   // loudness is judged over 10 ms
constexpr double Audible = 30.0; // RMS of a window that holds sound (about -61 dBFS); a silent sink gives 0
// How soon after its moment a cue must be heard: nine cues in ten within OnTimeMs, every one within twice
// that (a loaded machine delays one now and then; the fault this guards against cost seconds or the whole
// cue). Everything runs two to three times slower under ASan.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 OnTimeMs = 900;
#else
constexpr qint64 OnTimeMs = 300;
#endif

qint64 Frames(qint64 ms)
{
    return ms * Rate / 1000;
}

qint64 Ms(qint64 frames)
{
    return frames * 1000 / Rate;
}

// 16-bit stereo frames, as the recorder writes them and as the decoder is asked for them.
class Sound
{
public:
    explicit Sound(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    [[nodiscard]] qint64 FrameCount() const { return m_bytes.size() / 4; }
    [[nodiscard]] double Rms(qint64 from) const
    {
        const auto* samples = reinterpret_cast<const qint16*>(m_bytes.constData());
        double sum = 0;
        for (qint64 i = 2 * from; i < 2 * (from + Window); ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / (2 * Window));
    }
    // The first frame in [from, to) that starts an audible window.
    [[nodiscard]] std::optional<qint64> FirstSound(qint64 from, qint64 to) const
    {
        for (qint64 at = std::max<qint64>(from, 0); at < std::min(to, FrameCount() - Window); at += Window / 4) {
            if (Rms(at) > Audible)
                return at;
        }
        return std::nullopt;
    }

private:
    QByteArray m_bytes;
};

// A cue file decoded: how long it is and how long its own quiet opening lasts (a fade-in is the music's,
// not the player's delay).
struct CueFile
{
    qint64 durationMs = 0;
    qint64 leadInMs = 0;
};

CueFile Decode(const QString& path)
{
    QAudioDecoder decoder;
    QAudioFormat format;
    format.setSampleRate(Rate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    decoder.setAudioFormat(format);
    decoder.setSource(QUrl::fromLocalFile(path));
    QByteArray pcm;
    QEventLoop loop;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        const QAudioBuffer buffer = decoder.read();
        pcm.append(buffer.constData<char>(), buffer.byteCount());
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop, &QEventLoop::quit);
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    decoder.start();
    loop.exec();
    const Sound sound(pcm);
    const std::optional<qint64> first = sound.FirstSound(0, sound.FrameCount());
    return {Ms(sound.FrameCount()), first ? Ms(*first) : Ms(sound.FrameCount())};
}

// The tests' sound output (PULSE_SERVER=unix:DIR/native) and its recorder.
class SoundOutput
{
public:
    static QString Folder()
    {
        QString server = qEnvironmentVariable("PULSE_SERVER");
        server.remove(QStringLiteral("unix:"));
        return QFileInfo(server).path();
    }
    static bool Run(const QStringList& arguments)
    {
        return QProcess::execute(QStringLiteral(VARNELO_SOUND_OUTPUT_SCRIPT), arguments) == 0;
    }
    bool Record() { return Run({QStringLiteral("record"), Folder(), m_file}); }
    // The place in the recording of the moment now: the recorder writes as the sink plays.
    [[nodiscard]] qint64 Now() const { return QFileInfo(m_file).size() / 4; }
    Sound Finish()
    {
        Run({QStringLiteral("stop-record"), Folder()});
        QFile file(m_file);
        return Sound(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }

private:
    QTemporaryDir m_dir;
    QString m_file = m_dir.filePath(QStringLiteral("hall.raw"));
};

// What the window reported, for a failure's message.
QString Shown(const RecordingUserInterface& ui)
{
    QStringList texts;
    for (const auto& shown : ui.shown)
        texts.append(shown.kind + QStringLiteral(": ") + shown.text);
    return texts.isEmpty() ? QStringLiteral("none") : texts.join(QStringLiteral(" | "));
}

void Wait(int ms)
{
    QTest::qWait(ms);
}

} // namespace

// Ten rolls as an operator runs them, heard through the sink: the start music when the stage shows, the
// roll's when a roll starts, the stop's when it stops, the results' music, each within a moment of its key;
// the roll's music gone once the stop's has played out, and silence after the music is stopped. A noise
// played into the sink first proves the recorder hears.
TEST(MusicHeard, EachCueIsHeardOnTimeAndSilenceWhereNonePlays)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        GTEST_SKIP() << "no sound output given to this run";
    TempExeFolder folder;
    folder.AddAssets({VARNELO_TEST_CUES});
    RecordingUserInterface ui;
    constexpr int Rolls = 10;
    AddTier(QStringLiteral("一等奖"), Rolls, 1);
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("员工%1").arg(i))));
    const DrawCue cues[] = {DrawCue::Start, DrawCue::Roll, DrawCue::Stop, DrawCue::Results};
    std::map<DrawCue, CueFile> files;
    for (const DrawCue cue : cues)
        files[cue] = Decode(TFrmMain::CuePath(cue));
    ASSERT_GT(files[DrawCue::Stop].durationMs, 0) << "the cue files decode";

    SoundOutput output;
    ASSERT_TRUE(output.Record());
    const qint64 noise = output.Now();
    ASSERT_TRUE(SoundOutput::Run({QStringLiteral("noise"), SoundOutput::Folder()}));
    Wait(700);

    TFrmMain frm(7);
    frm.SetGuards(StageGuards::Off());
    struct Moment
    {
        DrawCue cue;
        qint64 at;
    };
    std::vector<Moment> moments;
    const auto press = [&](std::optional<DrawCue> cue) {
        if (cue)
            moments.push_back({*cue, output.Now()});
        QTest::keyClick(&frm, Qt::Key_Space);
    };
    moments.push_back({DrawCue::Start, output.Now()});
    frm.show();
    Wait(1500);
    press(std::nullopt); // the tier shows
    Wait(300);
    for (int roll = 0; roll < Rolls; ++roll) {
        press(DrawCue::Roll);
        ASSERT_TRUE(WaitUntil([&] { return !frm.Session().RoundSet().isEmpty(); }));
        Wait(600);
        press(DrawCue::Stop);
        Wait(2000);
    }
    // Every place drawn: the next presses reach the question that shows the results.
    QAction* leave = frm.findChild<QAction*>(QStringLiteral("NReturnBack"));
    ASSERT_NE(leave, nullptr);
    for (int i = 0; i < 3 && !leave->isEnabled(); ++i) {
        ui.answers.push_back(true);
        const qint64 at = output.Now();
        QTest::keyClick(&frm, Qt::Key_Space);
        if (leave->isEnabled())
            moments.push_back({DrawCue::Results, at});
    }
    ASSERT_TRUE(leave->isEnabled()) << "the results listing shows";
    Wait(1500);
    const qint64 stopped = output.Now();
    leave->trigger(); // the stage leaves the listing, and its music with it
    Wait(1300);
    const qint64 end = output.Now();
    const Sound hall = output.Finish();

    // The recorder hears: the noise, then silence until the stage shows.
    EXPECT_TRUE(hall.FirstSound(noise, moments.front().at)) << "the recorder heard the control noise";
    EXPECT_FALSE(hall.FirstSound(moments.front().at - Frames(300), moments.front().at))
        << "the sink is silent before the stage shows";
    std::size_t late = 0;
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const Moment& m = moments[i];
        const qint64 next = i + 1 < moments.size() ? moments[i + 1].at : stopped;
        const std::optional<qint64> heard = hall.FirstSound(m.at, next);
        if (!heard) {
            ADD_FAILURE() << "cue " << static_cast<int>(m.cue) << " at " << Ms(m.at) << " ms never heard ("
                          << Ms(hall.FrameCount()) << " ms recorded; " << frm.Music().Restarts()
                          << " music threads replaced; " << CuePlayers::Retries()
                          << " players played again after ending at once; boxes: " << Shown(ui).toStdString() << ")";
            continue;
        }
        const qint64 delayMs = Ms(*heard - m.at) - files[m.cue].leadInMs;
        late += delayMs > OnTimeMs ? 1 : 0;
        EXPECT_LE(delayMs, 2 * OnTimeMs) << "cue " << static_cast<int>(m.cue) << " at " << Ms(m.at) << " ms";
        // Every cue's delay, for the log of a failed run.
        std::printf("%scue %d at %lld ms heard after %lld ms\n", delayMs > OnTimeMs ? "late: " : "",
                    static_cast<int>(m.cue), Ms(m.at), delayMs);
        // The stop's music plays out and the roll's does not come back: silence until the next roll.
        if (m.cue == DrawCue::Stop && next - m.at > Frames(files[m.cue].durationMs + OnTimeMs + 200)) {
            const std::optional<qint64> after =
                hall.FirstSound(m.at + Frames(files[m.cue].durationMs + OnTimeMs + 100), next);
            EXPECT_FALSE(after) << "sound at " << Ms(after.value_or(0)) << " ms after the stop at " << Ms(m.at)
                                << " ms had played out";
        }
    }
    EXPECT_LE(late * 10, moments.size()) << late << " of " << moments.size() << " cues heard later than " << OnTimeMs
                                         << " ms";
    const std::optional<qint64> afterStop = hall.FirstSound(stopped + Frames(OnTimeMs), end);
    EXPECT_FALSE(afterStop) << "sound at " << Ms(afterStop.value_or(0)) << " ms after the music stopped at "
                            << Ms(stopped) << " ms";
}
