// The stage while a round of 200 rolls on a 1080p projector (offscreen, the real draw window driven by
// the space bar): how much of a core the roll's painting takes, so that a slide show on the same laptop
// keeps running, and how evenly its frames come (none later than two refresh periods of 60 Hz).
#include "BenchSupport.h"

#include "draw/ui/RoundBoard.h"
#include "draw/ui/ufrmMain.h"
#include "store/SqliteHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTemporaryFile>
#include <QTimer>

namespace {

TFrmMain* g_frm = nullptr;

void Press(int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(g_frm, &press);
}

// Times every paint of the board.
class PaintClock : public QObject
{
public:
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longestGap = 0;
    int frames = 0;
    int late = 0; // frames later than two refresh periods

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0) {
                longestGap = std::max(longestGap, now - last);
                if (now - last > 34'000'000)
                    ++late;
            }
            last = now;
            ++frames;
        }
        return QObject::eventFilter(watched, event);
    }
};

void RollOf200At1080p(benchmark::State& state)
{
    auto* board = g_frm->findChild<TRoundBoard*>(QStringLiteral("boardRound"));
    constexpr int Seconds = 5;
    for (auto _ : state) {
        Press(Qt::Key_Space); // the tier
        Press(Qt::Key_Space); // the roll
        QApplication::processEvents();
        PaintClock paints;
        board->installEventFilter(&paints);
        paints.clock.start();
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
    }
}
BENCHMARK(RollOf200At1080p)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // One screen of 1920 x 1080, the projector the stage is designed for.
    QTemporaryFile config;
    if (!config.open())
        return 2;
    const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("projector")},
                             {QStringLiteral("width"), 1920},
                             {QStringLiteral("height"), 1080}};
    config.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{screen}}}).toJson());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    BenchUserInterface ui;
    InstallUserInterface(&ui);
    BenchFolder folder;
    ExecSql(QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) "
                           "values ('二等奖', 1000, 200, '京东卡', '', 1)"),
            DatabaseFile);
    // Staff names of real length: two to four characters, some with a department.
    ExecSql(QStringLiteral("insert into tb_Name(Title) with recursive c(x) as (select 1 union all select x + 1 "
                           "from c where x < 5000) select substr('王李张刘陈杜黄周', x % 8 + 1, 1) || "
                           "substr('建国晓明子涵思远雨桐浩然嘉怡', (x / 8) % 7 * 2 + 1, 1 + x % 2) || "
                           "case when x % 5 = 0 then '（财务部）' else '' end || x from c"),
            DatabaseFile);
    TFrmMain frm(1);
    g_frm = &frm;
    frm.SetGuards({0, 0});
    frm.show();
    QApplication::processEvents();
    frm.ToggleFullScreen();
    QApplication::processEvents();
    const int status =
        RunBenchmarks(argc, argv,
                      {{"roll of 200 at 1080p: share of a core", "RollOf200At1080p", "", 0.25, "cpu_per_second"},
                       {"roll of 200 at 1080p: longest time between frames (ms)", "RollOf200At1080p", "",
                        2 * 1000.0 / 60, "longest_frame_gap_ms"}});
    InstallUserInterface(nullptr);
    return status;
}
