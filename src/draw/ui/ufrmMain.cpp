#include "draw/ui/ufrmMain.h"

#include "app/AppError.h"
#include "app/ClearMemoryHelper.h"
#include "app/ConfigKeys.h"
#include "app/ExeFolder.h"
#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "app/ui/ButtonIcons.h"
#include "app/ui/ColourHelper.h"
#include "app/ui/PictureHelper.h"
#include "app/ui/Wiring.h"
#include "draw/ui/CuePlayers.h"
#include "draw/ui/ListingLabel.h"
#include "draw/ui/StretchImage.h"
#include "store/DataChanges.h"
#include "store/LuckyHelper.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWindow>

namespace {

// The design the window's places are measured in.
constexpr int DesignWidth = 856;
constexpr int DesignHeight = 462;
constexpr int BottomStripHeight = 35;

// The menu draws its icons at 28 x 28.
class MenuIconStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_SmallIconSize)
            return 28;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A font name the settings left empty stands for the desktop's own font, as a missing one does.
QString FamilyOrDefault(const QString& family)
{
    return family.isEmpty() ? QApplication::font().family() : family;
}

QFont DesignFont(const QString& family, int pixelHeight, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void SetTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The longest line the stage shows whole; a longer name (only pasted text makes one) is shown cut,
// since laying out a line of a million characters takes the window most of a second.
constexpr qsizetype MaxShownLine = 256;

// Texts built by the draw keep their CR and CR LF breaks; a label breaks lines on LF only.
QString DisplayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.size() <= MaxShownLine)
        return text;
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.size() > MaxShownLine)
            line = line.left(MaxShownLine) + QStringLiteral("…");
    }
    return lines.join(u'\n');
}

template <typename Label = QLabel>
Label* NewLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& colour)
{
    auto* label = new Label(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    SetTextColour(label, colour);
    label->adjustSize();
    return label;
}

} // namespace

TFrmMain::TFrmMain(std::optional<std::uint64_t> seed)
    : QWidget(nullptr), m_session(seed ? DrawSession(*this, *seed) : DrawSession(*this))
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Varnelo抽奖软件  V2.0"));
    setFont(DesignFont(QStringLiteral("Tahoma"), 12));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SystemColour(QStringLiteral("clBtnFace")));
    setPalette(palette);
    setFocusPolicy(Qt::StrongFocus);
    resize(DesignWidth, DesignHeight);

    LoadBuiltinPictures();
    CreateControls();
    CreateMenu();
    CreateTimers();
    CreatePlayer();
    LayoutAnchored();
    SetGuards(StageGuards{});
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::CreateControls()
{
    imgBottom = new StretchImage(this);
    imgBottom->setObjectName(QStringLiteral("imgBottom"));
    imgBottom->SetPicture(QPixmap(QStringLiteral(":/builtin/bottom.jpg")));
    imgBg = new StretchImage(this);
    imgBg->setObjectName(QStringLiteral("imgBg"));
    imgBg->SetPicture(QPixmap(QStringLiteral(":/builtin/background.jpg")));

    const QColor yellow(255, 255, 0);
    const QColor white(255, 255, 255);
    const QColor windowColour = SystemColour(QStringLiteral("clWindow"));
    lblLucky = NewLabel<TListingLabel>(this, "lblLucky", DrawPrompt, DesignFont(QStringLiteral("Tahoma"), 40), yellow);
    lblLucky->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblLucky->move(249, 233);
    lblLucky->hide();
    lblMainTitle = NewLabel(this, "lblMainTitle", QString(), DesignFont(QStringLiteral("Tahoma"), 47, true), white);
    lblMainTitle->move(280, 65);
    lblMainTitle->hide();
    lblSubTitle = NewLabel(this, "lblSubTitle", QString(), DesignFont(QStringLiteral("Tahoma"), 33, true), yellow);
    lblSubTitle->move(360, 123);
    lblSubTitle->hide();
    lblCurrentPrize = NewLabel(this, "lblCurrentPrize", QStringLiteral("Varnelo抽奖软件"),
                               DesignFont(QStringLiteral("Tahoma"), 17), yellow);
    lblCurrentPrize->move(375, 436);
    lblTime =
        NewLabel(this, "lblTime", QStringLiteral("00:00:00"), DesignFont(QStringLiteral("Tahoma"), 16), windowColour);
    imgPrizePic = new StretchImage(this);
    imgPrizePic->setObjectName(QStringLiteral("imgPrizePic"));
    imgPrizePic->setGeometry(592, 139, 253, 209);
    lblPrizeTitle = NewLabel(this, "lblPrizeTitle", QString(), DesignFont(QStringLiteral("Tekton Pro"), 19), yellow);
    lblPrizeTitle->move(592, 110);
    lblTips = NewLabel(this, "lblTips", QStringLiteral("所有功能尽在右键菜单中"),
                       DesignFont(QStringLiteral("Tahoma"), 16), windowColour);

    for (QWidget* widget : std::initializer_list<QWidget*>{imgBg, lblLucky, lblMainTitle, lblSubTitle, imgPrizePic})
        widget->installEventFilter(this);
    imgBg->lower();
    imgBottom->lower();
}

void TFrmMain::CreateMenu()
{
    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    auto* style = new MenuIconStyle;
    style->setParent(pmMain);
    pmMain->setStyle(style);
    QFont menuFont = pmMain->font();
    menuFont.setPointSize(11);
    pmMain->setFont(menuFont);

    const auto item = [this](const char* name, const QString& caption, int icon, auto handler) {
        auto* action = pmMain->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        if (icon >= 0)
            action->setIcon(QIcon(QStringLiteral(":/builtin/menu/%1.png").arg(icon)));
        OnEvent(action, &QAction::triggered, this, handler);
        return action;
    };
    NPrize = item("NPrize", QStringLiteral("第一步：设置奖项"), 0, [this] { ShowPeer(m_peers.prizeList); });
    NName = item("NName", QStringLiteral("第二步：设置名单 "), 1, [this] { ShowPeer(m_peers.nameList); });
    NOpenPrizeTask =
        item("NOpenPrizeTask", QStringLiteral("第三步：开始抽奖"), 2, [this] { m_session.MenuLoadCurrentPrize(); });
    pmMain->addSeparator();
    NShowLuckyName =
        item("NShowLuckyName", QStringLiteral("显示中奖名单"), 3, [this] { m_session.MenuLoadCurrentPrize(); });
    NForfeit = item("NForfeit", QStringLiteral("弃奖重抽…"), 9, [this] { ShowPeer(m_peers.forfeit); });
    NReturnBack = item("NReturnBack", QStringLiteral("返回抽奖界面"), -1, [this] { m_session.MenuLeaveResults(); });
    NReturnBack->setEnabled(false);
    NExportLucky = item("NExportLucky", QStringLiteral("导出中奖名单"), 2, [this] {
        if (m_peers.exportWinners)
            m_peers.exportWinners();
    });
    NPrizeAgain = item("NPrizeAgain", QStringLiteral("重新开始抽奖"), 4, [this] { m_session.MenuRestartDraw(); });
    pmMain->addSeparator();
    // One caption for the item, before and after a toggle.
    NFullWindow = item("NFullWindow", QStringLiteral("进入全屏显示(&ESC)"), 5, [this] { ToggleFullScreen(); });
    NSetting = item("NSetting", QStringLiteral("系统设置"), 6, [this] { ShowPeer(m_peers.settings); });
    pmMain->addSeparator();
    NCloseAll = item("NCloseAll", QStringLiteral("退出程序"), 8, [this] { close(); });
}

void TFrmMain::CreateTimers()
{
    const auto timer = [this](const char* name, int interval, auto handler) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        OnEvent(t, &QTimer::timeout, this, handler);
        return t;
    };
    tmrPreview = timer("tmrPreview", 100, [this] { m_session.RollTick(); });
    tmrLucky = timer("tmrLucky", 20, [this] { tmrLuckyTimer(); });
    tmrLucky->setTimerType(Qt::PreciseTimer); // a coarse timer may run 5 % slow: the scroll would lag
    tmrTime = timer("tmrTime", 1000, [this] { tmrTimeTimer(); });
    tmrClearMemory = timer("tmrClearMemory", 5000, [] { TrimWorkingSet(); });
    tmrTime->start();
    tmrClearMemory->start();
}

void TFrmMain::CreatePlayer()
{
    m_music = new CuePlayers(
        this, [](DrawCue cue) { return CuePath(cue); }, [this] { MediaPlayer1Notify(); },
        [this](const QString& path, const QString& reason) {
            ReportOnce(QStringLiteral("无法播放音乐：\n%1\n%2").arg(path, reason));
        });
}

QIcon TFrmMain::ButtonIcon(int index)
{
    return ::ButtonIcon(index);
}

QString TFrmMain::CuePath(DrawCue cue)
{
    static const char* const pieces[] = {"Start/ExeRun.mp3", "Start/worldcup.mp3", "end/end.mp3", "背景音乐1.mp3"};
    return ExeFolder() + QString::fromUtf8(MusicFolder) + QString::fromUtf8(pieces[static_cast<int>(cue)]);
}

// ---- appearance and layout ----

void TFrmMain::PlaceTitle(QLabel* label, const TitleAppearance& look, const QString& colourKey,
                          const QString& defaultColour, int designTop)
{
    label->setText(look.text);
    QFont font = label->font();
    font.setFamily(FamilyOrDefault(look.font));
    font.setPointSize(look.fontSize);
    label->setFont(font);
    SetTextColour(label, ColourOrDefault(look.fontColor, colourKey, defaultColour));
    label->adjustSize();
    const int screenWidth = screen() ? screen()->geometry().width() : width();
    label->move((screenWidth - label->width()) / 2 + look.left - look.right, designTop + look.top - look.bottom);
    label->show();
}

void TFrmMain::ApplyAppearance()
{
    const DrawAppearance look = ReadDrawAppearance();
    // Each setting is applied on its own: one that cannot be used is reported and replaced by its default,
    // so the titles, the draw area and the status line always work.
    const QString background = FileInsideFolder(QString::fromUtf8(BackgroundPictureFolder), look.backgroundPic);
    if (!background.isEmpty() && QFileInfo(background).isFile()) {
        try {
            const QSize screenSize = screen() ? screen()->geometry().size() : size();
            imgBg->SetPicture(LoadPicture(background, screenSize));
        } catch (const AppError& e) {
            ReportOnce(e.Text());
            imgBg->SetPicture(QPixmap(QStringLiteral(":/builtin/background.jpg")));
        }
    }

    PlaceTitle(lblMainTitle, look.mainTitle, ConfigKeys::MainTitle.fontColor, DrawDefaults::MainTitleFontColor, 65);
    PlaceTitle(lblSubTitle, look.subTitle, ConfigKeys::SubTitle.fontColor, DrawDefaults::SubTitleFontColor, 123);
    // A large title would run over the subtitle at its place: the subtitle goes just below the title.
    if (lblSubTitle->geometry().intersects(lblMainTitle->geometry()))
        lblSubTitle->move(lblSubTitle->x(), lblMainTitle->geometry().bottom() + 1);

    QFont font = lblLucky->font();
    font.setFamily(FamilyOrDefault(look.luckyFont));
    font.setPointSize(look.luckyFontSize);
    lblLucky->setFont(font);
    SetTextColour(lblLucky,
                  ColourOrDefault(look.luckyFontColor, ConfigKeys::LuckyFontColor, DrawDefaults::LuckyFontColor));
    lblLucky->adjustSize();
    PlaceLucky(m_luckyPlacement);
    lblLucky->show();

    m_session.SetNotAllowRepeat(look.notAllowRepeat);
}

void TFrmMain::LayoutAnchored()
{
    const int w = width();
    const int h = height();
    imgBottom->setGeometry(0, h - BottomStripHeight, w, BottomStripHeight);
    imgBg->setGeometry(0, 0, w, h - BottomStripHeight);
    lblTime->move(6, h - (DesignHeight - 435));
    lblTips->move(w - (DesignWidth - 673), h - (DesignHeight - 435));
    lblCurrentPrize->move(lblCurrentPrize->x(), h - (DesignHeight - 436));
    PlaceStatus();
    const int right = w - (DesignWidth - 592);
    imgPrizePic->move(right, imgPrizePic->y());
    lblPrizeTitle->move(right, lblPrizeTitle->y());
    PlaceLucky(m_luckyPlacement);
}

void TFrmMain::PlaceLucky(Placement placement)
{
    m_luckyPlacement = placement;
    const int cw = width();
    const int ch = height();
    const int w = lblLucky->width();
    const int h = lblLucky->height();
    switch (placement) {
    case Placement::Roll:
        lblLucky->move((cw - w) / 2, (ch + lblSubTitle->y() - lblSubTitle->height() - h) / 2);
        break;
    case Placement::Centred:
        lblLucky->move((cw - w) / 2, (ch - h) / 2);
        break;
    case Placement::Results:
        lblLucky->move((cw - w) / 2, lblLucky->y());
        break;
    }
}

void TFrmMain::SetLuckyText(const QString& text, Placement placement)
{
    lblLucky->setText(DisplayText(text));
    lblLucky->adjustSize();
    PlaceLucky(placement);
}

// ---- what the draw session drives ----

QString TFrmMain::StatusText() const
{
    return m_statusText;
}

void TFrmMain::SetStatusText(const QString& text)
{
    m_statusText = text;
    PlaceStatus();
}

// The status line is centred between the clock and the hint; a text too long for that space is shown cut
// with "…" rather than running into them.
void TFrmMain::PlaceStatus()
{
    constexpr int Gap = 12;
    const int centre = width() / 2;
    const int room = 2 * std::min(centre - (lblTime->x() + lblTime->width()), lblTips->x() - centre) - 2 * Gap;
    lblCurrentPrize->setText(
        lblCurrentPrize->fontMetrics().elidedText(m_statusText, Qt::ElideRight, std::max(room, 0)));
    lblCurrentPrize->adjustSize();
    lblCurrentPrize->move((width() - lblCurrentPrize->width()) / 2, lblCurrentPrize->y());
}

void TFrmMain::ShowPrizePanel(const QString& title, const QString& prizeTitle, const QString& picName)
{
    QString text = QStringLiteral("奖项：") + title;
    if (!TrimControl(prizeTitle).isEmpty())
        text += QStringLiteral("\r奖品：") + prizeTitle;
    lblPrizeTitle->setText(DisplayText(text));
    // A long tier or prize name wraps within the panel's width instead of running off the screen.
    lblPrizeTitle->setWordWrap(false);
    lblPrizeTitle->adjustSize();
    const int panelWidth = imgPrizePic->width();
    if (lblPrizeTitle->width() > panelWidth) {
        lblPrizeTitle->setWordWrap(true);
        lblPrizeTitle->resize(panelWidth, lblPrizeTitle->heightForWidth(panelWidth));
    }
    const QString picture = FileInsideFolder(QString::fromUtf8(PrizePictureFolder), picName);
    imgPrizePic->Clear();
    if (!picture.isEmpty() && QFileInfo(picture).isFile()) {
        // A picture that cannot be read leaves the panel without one; the tier is shown all the same.
        try {
            imgPrizePic->SetPicture(LoadPicture(picture, imgPrizePic->size()));
            imgPrizePic->move(imgPrizePic->x(), lblPrizeTitle->y() + lblPrizeTitle->height() + 5);
        } catch (const AppError& e) {
            ReportOnce(e.Text());
        }
    }
}

void TFrmMain::ClearPrizePanel()
{
    lblPrizeTitle->setText(QString());
    lblPrizeTitle->adjustSize();
    imgPrizePic->Clear();
}

void TFrmMain::ShowRoundSet(const QString& text)
{
    SetLuckyText(text, Placement::Roll);
}

void TFrmMain::ShowPrompt(const QString& text)
{
    SetLuckyText(text, Placement::Centred);
}

void TFrmMain::ShowResultsText(const QString& text)
{
    SetLuckyText(text, Placement::Results);
}

QString TFrmMain::MainTitleText() const
{
    return lblMainTitle->text();
}

void TFrmMain::SetTitlesVisible(bool visible)
{
    lblMainTitle->setVisible(visible);
    lblSubTitle->setVisible(visible);
    lblCurrentPrize->setVisible(visible);
}

void TFrmMain::SetStatusVisible(bool visible)
{
    lblCurrentPrize->setVisible(visible);
}

void TFrmMain::StartRollTimer()
{
    tmrPreview->start();
}

void TFrmMain::StopRollTimer()
{
    tmrPreview->stop();
}

void TFrmMain::StartScrollTimer()
{
    tmrLucky->start();
}

void TFrmMain::StopScrollTimer()
{
    tmrLucky->stop();
}

void TFrmMain::PlayCue(DrawCue cue)
{
    const QString path = CuePath(cue);
    if (!QFileInfo(path).isFile()) {
        ReportOnce(QStringLiteral("无法播放音乐：\n%1\n%2").arg(path, QStringLiteral("找不到音乐文件")));
        return;
    }
    m_music->Play(cue);
}

void TFrmMain::StopMusic()
{
    m_music->Stop();
}

void TFrmMain::WatchChanges(DataChanges& changes)
{
    m_changes = &changes;
    changes.Subscribe(this, DataChange::Winners | DataChange::Participants, [this] { m_session.RereadWinners(); });
}

void TFrmMain::WinnersChanged()
{
    if (m_changes)
        m_changes->Notify(DataChange::Winners, this);
}

void TFrmMain::SetShowLuckyNameEnabled(bool enabled)
{
    NShowLuckyName->setEnabled(enabled);
}

void TFrmMain::SetReturnBackEnabled(bool enabled)
{
    NReturnBack->setEnabled(enabled);
}

// A cue that cannot be played is reported once per file, after the step that asked for it has run to
// its end: the music never holds up a draw or a winner's commit.
void TFrmMain::ReportOnce(const QString& text)
{
    if (m_reportedProblems.contains(text))
        return;
    m_reportedProblems.insert(text);
    QTimer::singleShot(0, this, [text] { ShowError(text); });
}

QColor TFrmMain::ColourOrDefault(const QString& text, const QString& key, const QString& defaultColour)
{
    try {
        return ColourFromText(text, key);
    } catch (const AppError& e) {
        ReportOnce(e.Text());
        return ColourFromText(defaultColour, key);
    }
}

// ---- handlers ----

void TFrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_session.RereadWinners();
    RunHandler([this] {
        // Slide in from the top edge over 1.5 s, at the screen's size.
        const QRect screenArea = screen() ? screen()->availableGeometry() : geometry();
        setGeometry(screenArea);
        auto* slide = new QPropertyAnimation(this, "pos", this);
        slide->setDuration(1500);
        slide->setStartValue(QPoint(screenArea.x(), screenArea.y() - screenArea.height()));
        slide->setEndValue(screenArea.topLeft());
        connect(slide, &QPropertyAnimation::finished, this, [this] {
            if (!m_fullScreen)
                showMaximized();
        });
        slide->start(QAbstractAnimation::DeleteWhenStopped);
        tmrTimeTimer();
        ApplyAppearance();
        PlayCue(DrawCue::Start);
    });
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutAnchored();
}

void TFrmMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The stage takes the keyboard back (another window closed, a box answered): what is typed in the
    // next moment was meant for that window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_sinceFocusReturned.start();
}

void TFrmMain::SetGuards(StageGuards guards)
{
    m_guards = guards;
    m_session.SetMinimumRollTime(guards.minimumRollMs);
}

void TFrmMain::keyPressEvent(QKeyEvent* event)
{
    if (m_guards.afterOtherWindowMs > 0 && m_sinceFocusReturned.isValid() &&
        m_sinceFocusReturned.elapsed() < m_guards.afterOtherWindowMs)
        return; // typing meant for the window that just closed
    FormKeyDown(event->key());
}

void TFrmMain::FormKeyDown(int key)
{
    if (key == Qt::Key_Space)
        RunHandler([this] { m_session.OnSpaceKey(); });
    if (key == Qt::Key_Escape)
        RunHandler([this] { ToggleFullScreen(); });
}

void TFrmMain::contextMenuEvent(QContextMenuEvent* event)
{
    // A winner can give up the prize only while no roll runs and someone may hold a prize. The menu opens
    // at once: nothing here waits on the database.
    NForfeit->setEnabled(m_session.ForfeitAllowed() && m_session.MayHaveWinners() && !DataReadOnly());
    NPrizeAgain->setEnabled(!DataReadOnly());
    pmMain->popup(event->globalPos());
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // The draw window is the main window: closing it ends the program, whatever else is open. A click on
    // 退出程序 or the window's close button in the middle of an event is asked about, No by default.
    if (!AskYesNoDefaultNo(QStringLiteral("确定要退出抽奖程序吗？"))) {
        event->ignore();
        return;
    }
    event->accept();
    QApplication::quit();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        RunHandler([this] { ToggleFullScreen(); });
        return true;
    }
    if (watched == lblLucky && event->type() == QEvent::MouseButtonRelease)
        RunHandler([this] { m_session.OnListingMouseUp(); });
    else if (watched == lblLucky && event->type() == QEvent::Leave)
        RunHandler([this] { m_session.OnListingMouseLeave(); });
    return QWidget::eventFilter(watched, event);
}

void TFrmMain::ToggleFullScreen()
{
    const QRect screenArea = screen() ? screen()->geometry() : geometry();
    if (!m_fullScreen) {
        m_fullScreen = true;
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(screenArea);
        show();
        NFullWindow->setText(QStringLiteral("退出全屏显示(&ESC)"));
    } else {
        m_fullScreen = false;
        setWindowFlags(Qt::Window);
        showMaximized();
        NFullWindow->setText(QStringLiteral("进入全屏显示(&ESC)"));
    }
    activateWindow();
    setFocus();
}

void TFrmMain::ShowPeer(QWidget* window)
{
    if (!window)
        return;
    // Kept above the draw window, also while that one is full screen and on top.
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(windowHandle());
    window->show();
    window->raise();
    window->activateWindow();
}

void TFrmMain::tmrLuckyTimer()
{
    int top = lblLucky->y() - 1;
    if (top < -lblLucky->height())
        top = height();
    lblLucky->move(lblLucky->x(), top);
}

void TFrmMain::tmrTimeTimer()
{
    lblTime->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    lblTime->adjustSize();
}

void TFrmMain::MediaPlayer1Notify()
{
    m_session.OnTrackEnded();
}
