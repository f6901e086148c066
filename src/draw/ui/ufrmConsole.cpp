/*
 * Mirrors the stage window for the operator and drives it from a second screen. The constructor
 * builds the controls and wires them; showEvent starts a 250 ms timer and hideEvent stops it, and
 * each tick calls Refresh, which pulls the draw state from the stage's DrawSession and the stage
 * itself. Keys and clicks are passed on to the stage, and Refresh follows at once so the window
 * shows the result without waiting for the next tick. The menu buttons share the stage's own
 * QActions, so the enabled states set by UpdateMenuStates apply to both. The screens panel is
 * shown only while the screen named in the settings for the stage is not connected.
 */
#include "draw/ui/ufrmConsole.h"

#include "app/AppError.h"
#include "app/ui/Controls.h"
#include "app/ui/ToolWindow.h"
#include "app/ui/Wiring.h"
#include "draw/DrawAppearance.h"
#include "draw/ui/ufrmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The preview's width; its height follows the stage's shape.
constexpr int PreviewWidth = 480;
// Interval of tmrRefresh: Refresh runs four times a second while the window is shown.
constexpr int RefreshMs = 250;

// What the space bar does next, as its button says it.
QString SpaceCaption(const DrawSession& session)
{
    // In Rolling, one state has two captions, chosen by whether the roll is still running.
    switch (session.State()) {
    case DrawState::Idle:
    case DrawState::AllDrawn:
        return QStringLiteral("显示奖项 (空格)");
    case DrawState::Ready:
        return QStringLiteral("开始抽奖 (空格)");
    case DrawState::Rolling:
        return session.RollRunning() ? QStringLiteral("停止 (空格)") : QStringLiteral("继续 (空格)");
    case DrawState::Results:
        return QStringLiteral("显示抽奖结果 (空格)");
    }
    // Reached only for a state value that none of the cases above names.
    return QString();
}

} // namespace

TfrmConsole::TfrmConsole(TFrmMain& stage) : QWidget(nullptr), m_stage(stage)
{
    PrepareToolWindow(this, "frmConsole", QStringLiteral("控制台"), ToolWindowKind::Resizable);
    CreateControls();
    ConnectHandlers();
}

void TfrmConsole::CreateControls()
{
    imgPreview = NamedLabel(this, "imgPreview");
    imgPreview->setAccessibleName(QStringLiteral("抽奖画面预览"));
    // A 16:9 size to start with (480 x 270); RefreshPreview replaces it with the stage's own
    // proportions once the stage is shown.
    imgPreview->setFixedSize(PreviewWidth, PreviewWidth * 9 / 16);
    imgPreview->setStyleSheet(QStringLiteral("background: black;"));
    lblTier = NamedLabel(this, "lblTier");
    QFont big = lblTier->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTier->setFont(big);
    lblRound = NamedLabel(this, "lblRound");
    lblNextTier = NamedLabel(this, "lblNextTier");
    lblStatus = NamedLabel(this, "lblStatus");
    lblStatus->setWordWrap(true);
    for (QLabel* label : {lblTier, lblRound, lblNextTier, lblStatus})
        label->setTextInteractionFlags(Qt::NoTextInteraction);

    btnSpace = NamedButton(this, "btnSpace", QStringLiteral("显示奖项 (空格)"));
    btnCancelRound = NamedButton(this, "btnCancelRound", QStringLiteral("中止本轮 (Backspace)"));
    QFont buttonFont = btnSpace->font();
    buttonFont.setPointSizeF(buttonFont.pointSizeF() * 1.4);
    btnSpace->setFont(buttonFont);
    btnSpace->setMinimumHeight(56);

    // Every item of the stage's menu, as a button that follows the item's caption and whether it can be
    // chosen now.
    pnlMenu = new QWidget(this);
    pnlMenu->setObjectName(QStringLiteral("pnlMenu"));
    auto* menuGrid = new QGridLayout(pnlMenu);
    menuGrid->setContentsMargins(0, 0, 0, 0);
    int at = 0;
    // setDefaultAction makes each button share its item's caption, icon, enabled state and
    // trigger. The cancel item is skipped because btnCancelRound does the same job, and the
    // console item is skipped because it would only open this window.
    for (QAction* action : m_stage.MenuActions()) {
        if (action->isSeparator() || action->objectName() == QStringLiteral("NCancelRound") ||
            action->objectName() == QStringLiteral("NConsole"))
            continue;
        auto* button = new QToolButton(pnlMenu);
        button->setObjectName(QStringLiteral("btn") + action->objectName());
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Three buttons to a row: the seventh kept item (at = 6) goes to row 2, column 0.
        menuGrid->addWidget(button, at / 3, at % 3);
        ++at;
    }

    pnlScreens = new QWidget(this);
    pnlScreens->setObjectName(QStringLiteral("pnlScreens"));
    lblScreenMissing = MessageLine(pnlScreens, "lblScreenMissing");
    cbbScreens = NamedList(pnlScreens, "cbbScreens");
    cbbScreens->setAccessibleName(QStringLiteral("抽奖画面的显示屏"));
    btnMoveStage = NamedButton(pnlScreens, "btnMoveStage", QStringLiteral("把抽奖画面移到这个显示屏"));
    auto* screensRow = new QHBoxLayout;
    screensRow->addWidget(cbbScreens, 1);
    screensRow->addWidget(btnMoveStage);
    auto* screensBox = new QVBoxLayout(pnlScreens);
    screensBox->setContentsMargins(0, 0, 0, 0);
    screensBox->addWidget(lblScreenMissing);
    screensBox->addLayout(screensRow);
    pnlScreens->hide();

    // Nothing here takes the keyboard: a space or Backspace from a presenter's clicker reaches the stage's
    // guards through this window (keyPressEvent), never a button that happens to have the focus.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control != cbbScreens)
            control->setFocusPolicy(Qt::NoFocus);
    }
    // The window itself takes the focus so that keyPressEvent receives the keys.
    setFocusPolicy(Qt::StrongFocus);

    auto* facts = new QVBoxLayout;
    facts->addWidget(lblTier);
    facts->addWidget(lblRound);
    facts->addWidget(lblNextTier);
    facts->addWidget(lblStatus);
    facts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(imgPreview);
    top->addLayout(facts, 1);
    auto* keys = new QHBoxLayout;
    keys->addWidget(btnSpace, 2);
    keys->addWidget(btnCancelRound, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(keys);
    layout->addWidget(pnlMenu);
    layout->addWidget(pnlScreens);

    // The timer is not started here; showEvent starts it and hideEvent stops it.
    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    tmrRefresh->setInterval(RefreshMs);
}

void TfrmConsole::ConnectHandlers()
{
    OnEvent(btnSpace, &QPushButton::clicked, this, &TfrmConsole::btnSpaceClick);
    // Cancelling calls CancelRoll on the session directly rather than going through the stage's
    // key handling.
    OnEvent(btnCancelRound, &QPushButton::clicked, this, [this] {
        m_stage.Session().CancelRoll();
        Refresh();
    });
    OnEvent(btnMoveStage, &QPushButton::clicked, this, &TfrmConsole::btnMoveStageClick);
    OnEvent(tmrRefresh, &QTimer::timeout, this, [this] { Refresh(); });
}

void TfrmConsole::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Refresh runs once before the timer starts, so the first view is current and not a quarter of
    // a second old.
    Refresh();
    tmrRefresh->start();
}

void TfrmConsole::hideEvent(QHideEvent* event)
{
    tmrRefresh->stop();
    QWidget::hideEvent(event);
}

void TfrmConsole::keyPressEvent(QKeyEvent* event)
{
    // The stage's keys, with the stage's guards (a held or stray key does there what it does here).
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // sendEvent delivers the same event to the stage's keyPressEvent synchronously, so
        // auto-repeat, focus-return and typing guards all apply before Refresh shows the outcome.
        // Every other key gets the default handling.
        QApplication::sendEvent(&m_stage, event);
        Refresh();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TfrmConsole::btnSpaceClick()
{
    // The click goes to the stage's OperatorPress with the space key; it is not sent as a key
    // event.
    m_stage.OperatorPress(Qt::Key_Space);
    Refresh();
}

void TfrmConsole::Refresh()
{
    DrawSession& session = m_stage.Session();
    // Runs first, so the menu buttons that share the stage's actions show the current enabled
    // states.
    m_stage.UpdateMenuStates();
    // The tier and round appear only in Ready and Rolling and only when there is a title;
    // otherwise the window shows a dash and an empty round line.
    const bool tierShown = session.State() == DrawState::Ready || session.State() == DrawState::Rolling;
    lblTier->setText(tierShown && !session.Title().isEmpty() ? session.Title() : QStringLiteral("—"));
    lblRound->setText(tierShown && !session.Title().isEmpty()
                          ? QStringLiteral("第 %1 轮 / 共 %2 轮，本轮 %3 名；已抽 %4 名 / 共 %5 名")
                                .arg(session.CurrentRound())
                                .arg(session.TotalRounds())
                                .arg(session.RoundCount())
                                .arg(session.HadNum())
                                .arg(session.AllNum())
                          : QString());
    lblStatus->setText(QStringLiteral("状态：") + m_stage.StatusText());
    btnSpace->setText(SpaceCaption(session));
    btnCancelRound->setEnabled(session.RollRunning());
    // The next tier is read only when what it depends on changed, not four times a second.
    const QString key = QString::number(static_cast<int>(session.State())) + u'|' + session.PrizeId() + u'|' +
                        QString::number(session.HadNum()) + u'|' + m_stage.StatusText();
    // The key is stored before the read, so a failed read keeps its fallback text and is not
    // retried until something in the key changes.
    if (key != m_nextTierKey) {
        m_nextTierKey = key;
        try {
            const QString next = session.FollowingTierTitle();
            lblNextTier->setText(QStringLiteral("下一个奖项：") + (next.isEmpty() ? QStringLiteral("—") : next));
        } catch (const AppError&) {
            lblNextTier->setText(QStringLiteral("下一个奖项：（暂时无法读取）"));
        }
    }
    RefreshScreens();
    RefreshPreview();
}

void TfrmConsole::RefreshPreview()
{
    // Nothing is painted while the stage is hidden or has no size; this also keeps the division
    // below away from zero.
    if (!m_stage.isVisible() || m_stage.width() <= 0 || m_stage.height() <= 0)
        return;
    // The height follows the stage's shape: a 1920 x 1080 stage gives 480 x 270, and a 1280 x 1024
    // stage gives 480 x 384.
    const QSize size(PreviewWidth, PreviewWidth * m_stage.height() / m_stage.width());
    if (imgPreview->size() != size)
        imgPreview->setFixedSize(size);
    // Painted at the preview's size: the stage's own pixels are never copied.
    QPixmap preview(size);
    preview.fill(Qt::black);
    QPainter painter(&preview);
    // These factors shrink the stage's full size into the pixmap, so render paints the stage's
    // children and background straight at preview size.
    painter.scale(static_cast<double>(size.width()) / m_stage.width(),
                  static_cast<double>(size.height()) / m_stage.height());
    m_stage.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    painter.end();
    imgPreview->setPixmap(preview);
}

void TfrmConsole::RefreshScreens()
{
    // The combo box is left untouched while the stage's screen is present.
    const bool missing = m_stage.StageScreenMissing();
    pnlScreens->setVisible(missing);
    if (!missing)
        return;
    const DrawAppearance& look = m_stage.Look();
    lblScreenMissing->setText(MissingStageScreenText(look.stageScreen, look.stageScreenGeometry));
    QStringList names;
    for (const QScreen* screen : QGuiApplication::screens())
        names << screen->name();
    QStringList listed;
    for (int i = 0; i < cbbScreens->count(); ++i)
        listed << cbbScreens->itemData(i).toString();
    // The list is rebuilt only when the connected screens change, so the operator's choice is not
    // reset on every tick.
    if (listed == names)
        return;
    cbbScreens->clear();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->geometry().size();
        cbbScreens->addItem(QStringLiteral("%1（%2×%3）").arg(screen->name()).arg(size.width()).arg(size.height()),
                            screen->name());
    }
    // The screen the stage is not on now is the likely projector.
    for (int i = 0; i < cbbScreens->count(); ++i) {
        if (cbbScreens->itemData(i).toString() != (m_stage.screen() ? m_stage.screen()->name() : QString()))
            cbbScreens->setCurrentIndex(i);
    }
}

void TfrmConsole::btnMoveStageClick()
{
    // The screen is looked up by name at click time. If it was unplugged after being listed,
    // nothing moves, and Refresh still runs to relist.
    const QString name = cbbScreens->currentData().toString();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            m_stage.MoveStageTo(screen);
            break;
        }
    }
    Refresh();
}
