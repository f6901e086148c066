#include "draw/ui/ufrmHallNumbers.h"
#include "draw/ui/ufrmMain.h"
#include "support/DrawMenu.h"
#include "support/StageWindows.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// What the window manager says: the X windows it manages, bottom to top, and the one with the keyboard.
QList<WId> RootWindows(const char* property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(property)});
    if (!xprop.waitForFinished(5000))
        return {};
    QList<WId> ids;
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    const QString list = text.mid(text.indexOf(u'#') + 1);
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = hex.globalMatch(list); match.hasNext();)
        ids.append(static_cast<WId>(match.next().captured().toULongLong(nullptr, 16)));
    return ids;
}

// The window's X window as it is now (a window made again, as a change of its flags may do, has a new one).
WId XWindow(const QWidget& window)
{
    return window.windowHandle() ? window.windowHandle()->winId() : 0;
}

WId ActiveWindow()
{
    const QList<WId> active = RootWindows("_NET_ACTIVE_WINDOW");
    return active.isEmpty() ? 0 : active.front();
}

// Whether the window is seen above the stage and has the keyboard.
bool AboveTheStageWithTheKeyboard(const QWidget& window, const QWidget& stage)
{
    const QList<WId> stacking = RootWindows("_NET_CLIENT_LIST_STACKING");
    const qsizetype at = stacking.indexOf(XWindow(window));
    return at >= 0 && at > stacking.indexOf(XWindow(stage)) && ActiveWindow() == XWindow(window);
}

class WindowManager : public testing::Test, public StageWindows
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "no window manager given (VARNELO_TEST_WM)";
        AddTier(QStringLiteral("一等奖"), 1, 1);
        OpenStage();
        TFrmMain& stage = m_windows->frmMain;
        stage.activateWindow();
        if (!stage.IsFullScreenPresentation())
            stage.ToggleFullScreen();
        ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == XWindow(stage); }, 5000));
    }
    // A real key on the X server's keyboard, to whichever window has it.
    static void PressKey(const char* key)
    {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)});
        QApplication::processEvents();
    }
};

} // namespace

// One screen, the stage full screen and on top: every window the menu opens comes up above it with the
// keyboard, so does the window it opens in turn, and the stage has the keyboard back when they close: the
// next space reaches the draw, not a button in a hidden window.
TEST_F(WindowManager, EveryWindowOpensAboveTheFullScreenStageAndGivesTheKeyboardBack)
{
    TFrmMain& stage = m_windows->frmMain;
    const std::pair<const char*, QWidget*> items[] = {{"NPrize", &m_windows->frmPrize},
                                                      {"NName", &m_windows->frmName},
                                                      {"NForfeit", &m_windows->frmForfeit},
                                                      {"NSetting", &m_windows->frmSetting}};
    for (const auto& [item, window] : items) {
        SCOPED_TRACE(item);
        stage.findChild<QAction*>(QString::fromLatin1(item))->trigger();
        EXPECT_TRUE(WaitUntil([&] { return AboveTheStageWithTheKeyboard(*window, stage); }, 5000));
        window->close();
        EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == XWindow(stage); }, 5000)) << "the stage has the keyboard";
    }

    // A window opened from another one (导入名单 from 设置名单), and a file dialog over it.
    stage.findChild<QAction*>(QStringLiteral("NName"))->trigger();
    ASSERT_TRUE(WaitUntil([&] { return AboveTheStageWithTheKeyboard(m_windows->frmName, stage); }, 5000));
    m_windows->frmName.findChild<QAbstractButton*>(QStringLiteral("btnImport"))->click();
    EXPECT_TRUE(WaitUntil([&] { return AboveTheStageWithTheKeyboard(m_windows->frmNameImport, stage); }, 5000));
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogSeen = WaitUntil([&] { return AboveTheStageWithTheKeyboard(*dialog, stage); }, 5000);
        dialog->reject();
    });
    QFileDialog dialog(&m_windows->frmNameImport, QStringLiteral("从文件导入"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.exec();
    EXPECT_TRUE(dialogSeen) << "the file dialog above the stage";
    m_windows->frmNameImport.close();
    m_windows->frmName.close();
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == XWindow(stage); }, 5000));

    // The box for the hall's numbers (公开种子模式), opened by the stage itself.
    bool hallBoxSeen = false;
    QTimer::singleShot(0, [&] {
        auto* box = dynamic_cast<TFrmHallNumbers*>(QApplication::activeModalWidget());
        if (!box)
            return;
        hallBoxSeen = WaitUntil([&] { return AboveTheStageWithTheKeyboard(*box, stage); }, 5000);
        box->reject();
    });
    EXPECT_FALSE(stage.AskHallNumbers(false));
    EXPECT_TRUE(hallBoxSeen) << "the hall's numbers are typed above the stage";
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == XWindow(stage); }, 5000));

    ASSERT_EQ(stage.Session().State(), DrawState::Idle);
    PressKey("space");
    EXPECT_TRUE(WaitUntil([&] { return stage.Session().State() != DrawState::Idle; }, 3000))
        << "the space reached the stage";
}
