// The stage while a round of 200 rolls on a 1080p projector and on a 4K wall (offscreen, the real draw window
// driven by the space bar): how much of a core the roll's painting takes, so that a slide show on the same
// laptop keeps running, how soon and how evenly its frames come while names move (none later than two refresh
// periods of 60 Hz), what the operator's console adds with its live preview, and how long a page of the stored round
// takes to turn once its winners' mark has settled (the pages turn by themselves seconds after the stop).
#include "BenchSupport.h"

#include "draw/ui/RoundBoard.h"
#include "draw/ui/ufrmConsole.h"
#include "draw/ui/ufrmMain.h"
#include "store/SqliteHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>

#include <tuple>

namespace {

TFrmMain* g_frm = nullptr;

void Press(int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(g_frm, &press);
}

// Times every paint of the board while names move: the time from a tick's names to their first frame, and
// between the frames of a slide (the roll's first names are timed from the key). Once a slide's last frame has painted
// the names at rest, nothing is due until the next tick brings new names.
class PaintClock : public QObject
{
public:
    explicit PaintClock(const TRoundBoard* board) : m_board(board), m_names(board->Names()) { clock.start(); }

    QElapsedTimer clock;
    bool sawNames = false; // the roll's first names were painted
    qint64 longestGap = 0;
    int frames = 0;
    int late = 0; // frames later than two refresh periods

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 now = clock.nsecsElapsed();
            qint64 gap = -1;
            if (!m_board->Names().isEmpty() && m_board->Names() != m_names) { // a tick's first frame
                m_names = m_board->Names();
                if (sawNames)
                    gap = m_board->MsSinceSet() * 1'000'000;
                sawNames = true;
            } else if (m_last >= 0) {
                gap = now - m_last;
            }
            if (gap >= 0) {
                longestGap = std::max(longestGap, gap);
                if (gap > 34'000'000)
                    ++late;
            }
            m_last = m_board->IsAnimating() ? now : -1;
            ++frames;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const TRoundBoard* m_board;
    QStringList m_names;
    qint64 m_last = -1;
};

QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// A roll of 200 on the named screen for five seconds, then its stop; the console on the other screen shown
// (its live preview) or not.
void RollOf200(benchmark::State& state, const QString& screenName, bool console)
{
    g_frm->MoveStageTo(ScreenNamed(screenName));
    QApplication::processEvents();
    if (!console)
        g_frm->Console().hide();
    auto* board = g_frm->findChild<TRoundBoard*>(QStringLiteral("boardRound"));
    constexpr int Seconds = 5;
    for (auto _ : state) {
        PaintClock paints(board);
        board->installEventFilter(&paints);
        QElapsedTimer sincePress;
        sincePress.start();
        Press(Qt::Key_Space); // the tier (or the next round)
        if (g_frm->Session().State() == DrawState::Ready) {
            sincePress.start();
            Press(Qt::Key_Space); // the roll
        }
        while (!paints.sawNames)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.counters["first_names_ms"] = static_cast<double>(sincePress.nsecsElapsed()) / 1e6;
        paints.frames = 0;
        const double cpuStart = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop; // an idle event loop, as the program's own
        QTimer::singleShot(Seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
        state.counters["cpu_per_second"] = (CpuSeconds() - cpuStart) / elapsed;
        state.counters["frames_per_second"] = paints.frames / elapsed;
        state.counters["longest_frame_gap_ms"] = static_cast<double>(paints.longestGap) / 1e6;
        state.counters["late_frames"] = paints.late;
        board->removeEventFilter(&paints);
        Press(Qt::Key_Space); // the stop: the round is stored
        QApplication::processEvents();
        while (board->IsAnimating()) // the mark's glow settles before the first page turns by itself
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

        // The stored round in pages: each turn laid out and painted, as the hall sees it.
        QElapsedTimer turn;
        double longestTurn = 0;
        for (int page = 0; page < std::max(1, board->Grid().pages); ++page) {
            turn.start();
            board->TurnPage(1);
            board->repaint();
            longestTurn = std::max(longestTurn, static_cast<double>(turn.nsecsElapsed()) / 1e6);
        }
        state.counters["pages"] = board->Grid().pages;
        state.counters["page_turn_ms"] = longestTurn;
    }
}
BENCHMARK_CAPTURE(RollOf200, At1080p, QStringLiteral("projector"), false)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(RollOf200, At4K, QStringLiteral("wall"), false)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(RollOf200, At1080pWithTheConsole, QStringLiteral("projector"), true)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The operator's laptop, the projector the stage is designed for and a 4K wall.
    QTemporaryFile config;
    if (!config.open())
        return 2;
    QJsonArray screens;
    int left = 0;
    for (const auto& [name, width, height] :
         {std::tuple{"laptop", 1366, 768}, std::tuple{"projector", 1920, 1080}, std::tuple{"wall", 3840, 2160}}) {
        screens.append(QJsonObject{{QStringLiteral("name"), QString::fromLatin1(name)},
                                   {QStringLiteral("x"), left},
                                   {QStringLiteral("y"), 0},
                                   {QStringLiteral("width"), width},
                                   {QStringLiteral("height"), height}});
        left += width;
    }
    config.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), screens}}).toJson());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    BenchUserInterface ui;
    InstallUserInterface(&ui);
    BenchFolder folder;
    ExecSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) "
                           "values ('二等奖', 2000, 200, '京东卡', '', 1)"),
            DatabaseFile);
    // Staff names of real length: two to four characters, some with a department.
    ExecSql(QStringLiteral("insert into tb_Name(Title) with recursive c(x) as (select 1 union all select x + 1 "
                           "from c where x < 5000) select substr('王李张刘陈杜黄周', x % 8 + 1, 1) || "
                           "substr('建国晓明子涵思远雨桐浩然嘉怡', (x / 8) % 7 * 2 + 1, 1 + x % 2) || "
                           "case when x % 5 = 0 then '（财务部）' else '' end || x from c"),
            DatabaseFile);
    TFrmMain frm(1);
    g_frm = &frm;
    frm.SetGuards(StageGuards::Off());
    frm.show();
    QApplication::processEvents();
    frm.ToggleFullScreen();
    QApplication::processEvents();
    const int status =
        RunBenchmarks(argc, argv,
                      {{"roll of 200 at 1080p: share of a core", "RollOf200/At1080p", "", 0.25, "cpu_per_second"},
                       {"roll of 200 at 1080p: longest time between frames (ms)", "RollOf200/At1080p", "",
                        2 * 1000.0 / 60, "longest_frame_gap_ms"},
                       {"roll of 200 at 1080p: space press to the first set on screen (ms)", "RollOf200/At1080p", "",
                        150, "first_names_ms"},
                       {"roll of 200 at 4K: space press to the first set on screen (ms)", "RollOf200/At4K", "", 150,
                        "first_names_ms"},
                       {"roll of 200 at 4K: share of a core", "RollOf200/At4K", "", 0.25, "cpu_per_second"},
                       {"roll of 200 at 4K: longest time between frames (ms)", "RollOf200/At4K", "", 2 * 1000.0 / 60,
                        "longest_frame_gap_ms"},
                       {"roll of 200 at 1080p, the console's preview shown: share of a core",
                        "RollOf200/At1080pWithTheConsole", "", 0.35, "cpu_per_second"},
                       {"a page of 200 turned at 1080p (ms)", "RollOf200/At1080p", "", 1000.0 / 60, "page_turn_ms"},
                       {"a page of 200 turned at 4K (ms)", "RollOf200/At4K", "", 1000.0 / 60, "page_turn_ms"}});
    InstallUserInterface(nullptr);
    return status;
}
