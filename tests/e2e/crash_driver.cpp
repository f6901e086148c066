// Runs one part of the program without end, on the offscreen platform, so that a test can kill it at
// any moment: "draw" runs rounds on the draw window, "import" imports names, "settings" saves the
// settings again and again. After each step that has reached the disk it prints a line and flushes:
//   stopping N          a stop of N names is about to be pressed
//   committed NAME...   winners stored by a stop
//   saved NAME          a name stored by the import
//   committed-lines N   the long import ("bulk" scenario: one list of BulkLines names) has committed
//                       its first N lines
//   settings N          the N-th complete settings save
//   forfeiting ID       a winner's forfeit is about to be stored ("forfeit" scenario: a round, then one
//                       of its winners gives up the prize)
//   crash_driver FOLDER draw|import|bulk|settings|forfeit
#include "app/ExeFolder.h"
#include "app/UserInterface.h"
#include "participants/NameImport.h"
#include "program/ProgramWindows.h"
#include "startup/Startup.h"
#include "store/LuckyHelper.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>

namespace {

class AnswerYes final : public IUserInterface
{
public:
    void ShowMessage(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    void ShowInfo(const QString&) override {}
    void ShowError(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    bool AskYesNo(const QString&) override { return false; }
    int AskErrorChoice(const QString& text, const QStringList& buttons) override
    {
        ShowError(text);
        return static_cast<int>(buttons.size()) - 1;
    }
    void ProcessPendingEvents() override { QApplication::processEvents(); }
};

// The long list of the "bulk" scenario, the same in every run.
QStringList BulkList()
{
    QStringList lines;
    for (int i = 0; i < 200000; ++i)
        lines << QStringLiteral("批量%1").arg(i, 6, 10, QChar(u'0'));
    return lines;
}

void Space(QWidget* window)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(window, &press);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    AnswerYes ui;
    InstallUserInterface(&ui);
    SetExeFolder(QString::fromLocal8Bit(argv[1]));
    DataFolderLock dataFolderLock;
    if (const QString failure = StartOnDataFolder(dataFolderLock); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    const QByteArray scenario = argv[2];
    ProgramWindows windows;
    windows.frmMain.SetGuards(StageGuards::Off()); // its keys come as fast as they can
    windows.frmMain.show();
    QApplication::processEvents();

    for (long step = 1;; ++step) {
        if (scenario == "draw") {
            DrawSession& session = windows.frmMain.Session();
            if (session.State() != DrawState::Ready)
                Space(&windows.frmMain);
            Space(&windows.frmMain);
            session.RollTick();
            const QStringList onScreen = session.RoundSet();
            std::printf("stopping %lld\n", static_cast<long long>(onScreen.size()));
            std::fflush(stdout);
            Space(&windows.frmMain);
            std::printf("committed %s\n", qPrintable(onScreen.join(u' ')));
        } else if (scenario == "forfeit") {
            DrawSession& session = windows.frmMain.Session();
            if (session.State() != DrawState::Ready)
                Space(&windows.frmMain);
            Space(&windows.frmMain);
            session.RollTick();
            const QList<qint64> ids = session.RoundSetIds();
            const qint64 prize = session.PrizeId().toLongLong();
            Space(&windows.frmMain);
            if (!ids.isEmpty()) {
                std::printf("forfeiting %lld %lld\n", static_cast<long long>(ids.front()),
                            static_cast<long long>(prize));
                std::fflush(stdout);
                (void)ForfeitWinner(ids.front(), prize, QDateTime::currentDateTime());
                session.AfterForfeit();
            }
        } else if (scenario == "import") {
            const QString name = QStringLiteral("导入%1-%2").arg(QCoreApplication::applicationPid()).arg(step);
            if (ImportNames({name, name.toUpper()}, {}).saved == 1)
                std::printf("saved %s\n", qPrintable(name));
        } else if (scenario == "bulk") {
            if (step == 1) {
                (void)ImportNames(BulkList(), [](const ImportCounts& counts) {
                    if (counts.done == 0)
                        return; // the run's start, before any slice
                    std::printf("committed-lines %d\n", counts.done);
                    std::fflush(stdout);
                });
            }
        } else if (scenario == "settings") {
            windows.frmSetting.show();
            windows.frmSetting.findChild<QLineEdit*>(QStringLiteral("edtMainTitle"))
                ->setText(QStringLiteral("年会 %1").arg(step));
            std::printf("settings %ld\n", step);
        } else {
            return 2;
        }
        std::fflush(stdout);
        QApplication::processEvents();
    }
}
