#include "draw/ui/ufrmMain.h"

#include "app/AppError.h"
#include "app/ClearMemoryHelper.h"
#include "app/ConfigKeys.h"
#include "app/ExeFolder.h"
#include "app/IniHelper.h"
#include "app/PictureLimits.h"
#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "app/ui/ButtonIcons.h"
#include "app/ui/ColourHelper.h"
#include "app/ui/OperatorScreen.h"
#include "app/ui/PictureHelper.h"
#include "app/ui/StretchImage.h"
#include "app/ui/Wiring.h"
#include "draw/DrawOptions.h"
#include "draw/DrawRecord.h"
#include "draw/RecordCheck.h"
#include "draw/RecordExport.h"
#include "draw/ui/CuePlayers.h"
#include "draw/ui/ListingLabel.h"
#include "draw/ui/RecordPdf.h"
#include "draw/ui/RoundBoard.h"
#include "draw/ui/ufrmConsole.h"
#include "draw/ui/ufrmHallNumbers.h"
#include "store/DataChanges.h"
#include "store/LuckyHelper.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

// How long the first music failure waits for those that come with it, to say them in one box.
constexpr int MusicFailureGatherMs = 300;
// How soon a press that found the file held by another program is tried again.
constexpr int PressRetryMs = 250;
// How long a batch of music failures waits at most for the other files to load or fail.
constexpr int MusicDecisionWaitMs = 5000;

// The window's size before it first shows.
constexpr int DesignWidth = 856;
constexpr int DesignHeight = 462;

// The stage's places, in pixels of a screen 1080 pixels high (see StageLayout::Scale). The status band and the
// prize panel are sized for the back of the hall.
constexpr int StatusBandHeight = 60;
constexpr int StatusFontPixels = 32;
constexpr int CornerFontPixels = 20; // the clock and the hint, for the operator
constexpr int RecordMarkPixels = 22; // the fingerprint and a round's entry: small, but a photo reads them
constexpr int PanelWidth = 400;
constexpr int PanelFontPixels = 34;
constexpr int PanelPictureHeight = 320;
constexpr int Margin = 24;
constexpr int MainTitleTop = 65;
constexpr int SubTitleTop = 123;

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
    LayOutStage();
    SetGuards(StageGuards{});
    m_console = std::make_unique<TfrmConsole>(*this);
}

TFrmMain::~TFrmMain()
{
    SetStageUp(false);
}

QList<QAction*> TFrmMain::MenuActions() const
{
    return pmMain->actions();
}

void TFrmMain::UpdateMenuStates()
{
    // A winner can give up the prize only while no roll runs and someone may hold a prize. Nothing here
    // waits on the database: the menu opens at once.
    NForfeit->setEnabled(m_session.ForfeitAllowed() && m_session.MayHaveWinners() && !DataReadOnly());
    NPrizeAgain->setEnabled(!DataReadOnly() && !m_session.RollRunning());
    NCancelRound->setEnabled(m_session.RollRunning());
    // While names roll only the stop or the cancel may end the roll: these would be ignored, and a window
    // opened now would take the keys the stop needs.
    for (QAction* opensAWindow : {NPrize, NName, NExportLucky, NSetting, NCloseAll, NOpenPrizeTask, NExportRecord,
                                  NVerifyRecord, NShowNotice, NCloseReveal})
        opensAWindow->setEnabled(!m_session.RollRunning());
    NSealList->setEnabled(!DataReadOnly() && !m_session.RollRunning());
    NShowLuckyName->setEnabled(m_showLuckyNameAllowed && !m_session.RollRunning());
    NConsole->setEnabled(OperatorScreen::Screen() != nullptr);
}

void TFrmMain::SealList()
{
    DrawRecord::SealNow();
    ShowFingerprint(DrawRecord::CurrentShortFingerprint());
    ShowNotice();
}

void TFrmMain::ShowNotice()
{
    const RecordExport::Notice notice = RecordExport::PublicNotice();
    if (notice.headline.isEmpty()) {
        ShowInfo(
            QStringLiteral("名单还没有封存：请先选择「封存并公示名单…」，或开始第一轮抽奖（第一轮开始时自动封存）。"));
        return;
    }
    m_notice = notice.tiers;
    m_notice.prepend(notice.headline);
    PlaceNotice();
    lblNotice->show();
    lblNotice->raise();
}

std::optional<HallAnswer> TFrmMain::AskHallNumbers(bool fresh)
{
    TFrmHallNumbers dialog(this, fresh);
    if (OperatorScreen::ExecBeside(dialog, this) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Answer();
}

void TFrmMain::HideNotice()
{
    lblNotice->hide();
    m_notice.clear();
}

void TFrmMain::PlaceNotice()
{
    if (m_notice.isEmpty())
        return;
    const double scale = StageScale();
    const auto scaled = [scale](int designPixels) { return StageLayout::Scaled(designPixels, scale); };
    const int margin = scaled(24);
    const QRect area(margin, margin, width() - 2 * margin, height() - scaled(StatusBandHeight) - 2 * margin);
    lblNotice->setGeometry(area);
    // Read from the back of the hall: as large as the area lets every line be, each on one line.
    const qsizetype lines = m_notice.size() + 3;
    const auto fitting = [&](const QStringList& texts, int largest, bool bold) {
        int pixels = std::max(scaled(14), std::min(largest, static_cast<int>(area.height() / (lines * 1.7))));
        QFont font = lblNotice->font();
        font.setBold(bold);
        font.setPixelSize(pixels);
        int widest = 0;
        for (const QString& text : texts)
            widest = std::max(widest, QFontMetrics(font).horizontalAdvance(text));
        const int room = area.width() * 9 / 10;
        if (widest > room)
            pixels = std::max(scaled(14), pixels * room / widest);
        return pixels;
    };
    const int rowPixels = fitting(m_notice.mid(1), scaled(60), false);
    const int headPixels = std::max(rowPixels, fitting({m_notice.front()}, scaled(72), true));
    QString html = QStringLiteral("<div style=\"font-size:%1px; font-weight:bold\">%2</div><br>")
                       .arg(headPixels)
                       .arg(m_notice.front().toHtmlEscaped());
    for (qsizetype i = 1; i < m_notice.size(); ++i)
        html +=
            QStringLiteral("<div style=\"font-size:%1px\">%2</div>").arg(rowPixels).arg(m_notice[i].toHtmlEscaped());
    html += QStringLiteral("<br><div style=\"font-size:%1px\">核对名单公示.txt 的指纹：Windows 上 certutil -hashfile "
                           "名单公示.txt SHA256，Linux 上 sha256sum 名单公示.txt</div>")
                .arg(std::max(scaled(14), rowPixels * 2 / 3));
    lblNotice->setText(html);
}

QString TFrmMain::ChooseFolder(const QString& caption)
{
    QFileDialog dialog(this, caption);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (OperatorScreen::ExecBeside(dialog, this) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

void TFrmMain::ExportRecord()
{
    const QString folder = ChooseFolder(QStringLiteral("导出抽奖记录到文件夹"));
    if (folder.isEmpty())
        return;
    RecordExport::ExportTo(folder);
    WriteRecordPdf(QDir(folder).filePath(RecordExport::ReportFileName), RecordExport::ReportHtml());
    ShowInfo(QStringLiteral("抽奖记录已导出到：\n%1\n\n%2、%3、%4、%5 和 %6。\n%7")
                 .arg(QDir::toNativeSeparators(folder), DrawRecord::DocumentFileName, DrawRecord::RecordFileName,
                      DrawRecord::WinnersFileName, RecordExport::ReportFileName, RecordExport::VerifierPageFileName,
                      DrawRecord::HeadMark()));
}

void TFrmMain::VerifyRecord()
{
    const QString folder = ChooseFolder(QStringLiteral("选择导出的抽奖记录文件夹"));
    if (folder.isEmpty())
        return;
    const RecordCheck::Report report = RecordCheck::CheckFolder(folder);
    if (report.verdict == RecordCheck::Verdict::Consistent)
        ShowInfo(report.lines.join(u'\n'));
    else
        ShowError(report.lines.join(u'\n'));
}

void TFrmMain::UpdateConsole()
{
    if (isVisible() && OperatorScreen::Screen() != nullptr) {
        if (!m_console->isVisible())
            ShowPeer(m_console.get());
    } else {
        m_console->hide();
    }
}

void TFrmMain::MoveStageTo(QScreen* target)
{
    if (!target)
        return;
    if (!WriteStageScreen(target->name(), target->geometry()))
        ShowError(IniWriteFailureText(ConfigFile));
    m_look = ReadDrawAppearance();
    m_look.stageScreen = target->name(); // also when the file refused it: the stage goes there for this run
    m_look.stageScreenGeometry = target->geometry();
    PlaceOnStageScreen();
    LayOutStage();
    UpdateConsole();
}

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
    m_board = new TRoundBoard(this);
    m_board->hide();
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
    m_backgroundLoader = new PictureLoader(this);
    m_prizeLoader = new PictureLoader(this);
    lblPrizeTitle = NewLabel(this, "lblPrizeTitle", QString(), DesignFont(QStringLiteral("Tekton Pro"), 19), yellow);
    lblPrizeTitle->move(592, 110);
    lblTips = NewLabel(this, "lblTips", QStringLiteral("所有功能尽在右键菜单中"),
                       DesignFont(QStringLiteral("Tahoma"), 16), windowColour);
    // The record's marks, small, for the hall to photograph: the list's fingerprint in the top left corner
    // for the whole draw, a stored round's entry in the bottom left corner of the stage under its winners.
    lblFingerprint = NewLabel(this, "lblFingerprint", QString(), DesignFont(QStringLiteral("Tahoma"), 12), white);
    lblFingerprint->hide();
    lblRecordMark = NewLabel(this, "lblRecordMark", QString(), DesignFont(QStringLiteral("Tahoma"), 12), white);
    lblRecordMark->hide();
    // The 公示 page: the sealed list's summary and every tier, over the whole stage until a key dismisses it.
    lblNotice = NewLabel(this, "lblNotice", QString(), DesignFont(QStringLiteral("Tahoma"), 20), white);
    lblNotice->setTextFormat(Qt::RichText);
    lblNotice->setWordWrap(true);
    lblNotice->setAlignment(Qt::AlignCenter);
    lblNotice->setAutoFillBackground(true);
    QPalette noticePalette = lblNotice->palette();
    noticePalette.setColor(QPalette::Window, QColor(0, 0, 0, 215));
    lblNotice->setPalette(noticePalette);
    lblNotice->hide();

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
    NCancelRound = item("NCancelRound", QStringLiteral("中止本轮"), -1, [this] { m_session.CancelRoll(); });
    NExportLucky = item("NExportLucky", QStringLiteral("导出中奖名单"), 2, [this] {
        if (m_peers.exportWinners)
            m_peers.exportWinners();
    });
    NPrizeAgain = item("NPrizeAgain", QStringLiteral("重新开始抽奖"), 4, [this] { m_session.MenuRestartDraw(); });
    pmMain->addSeparator();
    NSealList = item("NSealList", QStringLiteral("封存并公示名单…"), -1, [this] { SealList(); });
    NExportRecord = item("NExportRecord", QStringLiteral("导出抽奖记录…"), -1, [this] { ExportRecord(); });
    NShowNotice = item("NShowNotice", QStringLiteral("显示名单公示"), -1, [this] { ShowNotice(); });
    NVerifyRecord = item("NVerifyRecord", QStringLiteral("验证抽奖记录…"), -1, [this] { VerifyRecord(); });
    NCloseReveal = item("NCloseReveal", QStringLiteral("结束并公开"), -1, [this] { m_session.MenuCloseAndReveal(); });
    pmMain->addSeparator();
    // One caption for the item, before and after a toggle.
    NFullWindow = item("NFullWindow", QStringLiteral("进入全屏显示(&ESC)"), 5, [this] { ToggleFullScreen(); });
    NSetting = item("NSetting", QStringLiteral("系统设置"), 6, [this] { ShowPeer(m_peers.settings); });
    NConsole = item("NConsole", QStringLiteral("控制台"), -1, [this] { ShowPeer(m_console.get()); });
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
    tmrLucky = timer("tmrLucky", StageLayout::ListingTickMs, [this] { tmrLuckyTimer(); });
    tmrLucky->setTimerType(Qt::PreciseTimer); // a coarse timer may run 5 % slow: the scroll would lag
    tmrTime = timer("tmrTime", 1000, [this] { tmrTimeTimer(); });
    tmrClearMemory = timer("tmrClearMemory", 5000, [] { TrimWorkingSet(); });
    tmrTime->start();
    // The scope's head count follows as soon as the names read ahead are in.
    QTimer* tmrScope = timer("tmrScope", 200, [this] { m_session.RefreshScopeCount(); });
    tmrScope->start();
    tmrClearMemory->start();
}

void TFrmMain::CreatePlayer()
{
    m_music = new CuePlayers(
        this, [](DrawCue cue) { return CuePath(cue); }, [this] { MediaPlayer1Notify(); },
        [this](const QString& path, const QString& reason) { ReportMusicFailure(path, reason); },
        [this](const QString& path) { m_musicLoadedFiles.insert(QFileInfo(path).absoluteFilePath()); });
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

// The screen the settings name, by name or by place; none when they name none or it is not connected.
QScreen* TFrmMain::ConfiguredStageScreen() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<ScreenInfo> known;
    for (const QScreen* candidate : screens)
        known.push_back({candidate->name(), candidate->geometry()});
    const auto chosen = ChooseStageScreen(m_look.stageScreen, m_look.stageScreenGeometry, known);
    return chosen ? screens[*chosen] : nullptr;
}

QScreen* TFrmMain::StageScreen() const
{
    QScreen* configured = ConfiguredStageScreen();
    return configured ? configured : screen();
}

bool TFrmMain::StageScreenMissing() const
{
    return !m_look.stageScreen.isEmpty() && ConfiguredStageScreen() == nullptr;
}

// The screen the window is on now: the one the settings name once the stage has moved there.
double TFrmMain::StageScale() const
{
    const QScreen* shown = screen();
    return StageLayout::Scale(shown ? shown->geometry().height() : height());
}

void TFrmMain::PlaceTitle(QLabel* label, const TitleAppearance& look, int designTop)
{
    const double scale = StageScale();
    label->setText(look.text);
    QFont font = label->font();
    font.setFamily(FamilyOrDefault(look.font));
    font.setPixelSize(StageLayout::FontPixels(look.fontSize, scale));
    label->setFont(font);
    label->adjustSize();
    const QScreen* shown = screen();
    const int screenWidth = shown ? shown->geometry().width() : width();
    // A title longer than the screen is wide is made smaller until it fits, down to the smallest size the
    // hall reads; what is longer still is cut at the screen's edge, never run off both edges.
    if (const int room = screenWidth - 2 * StageLayout::Scaled(Margin, scale); label->width() > room && room > 0) {
        const int floor = std::min(font.pixelSize(), StageLayout::Scaled(StageLayout::FloorPixels, scale));
        font.setPixelSize(
            std::max(floor, static_cast<int>(static_cast<qint64>(font.pixelSize()) * room / label->width())));
        label->setFont(font);
        label->adjustSize();
        if (label->width() > room)
            label->resize(room, label->height());
    }
    label->move((screenWidth - label->width()) / 2 + StageLayout::Scaled(look.left - look.right, scale),
                StageLayout::Scaled(designTop + look.top - look.bottom, scale));
}

void TFrmMain::ApplyAppearance()
{
    const DrawAppearance look = ReadDrawAppearance();
    // Each setting is applied on its own: one that cannot be used is reported and replaced by its default,
    // so the titles, the draw area and the status line always work.
    const QString background = FileInsideFolder(QString::fromUtf8(BackgroundPictureFolder), look.backgroundPic);
    if (!background.isEmpty() && QFileInfo(background).isFile()) {
        // Read on a thread of its own at the screen's size; the stage goes on meanwhile.
        const QSize screenSize = screen() ? screen()->geometry().size() : size();
        LoadStagePicture(
            m_backgroundLoader, background, screenSize, QStringLiteral("背景图片"), [this](const QPixmap& picture) {
                imgBg->SetPicture(picture.isNull() ? QPixmap(QStringLiteral(":/builtin/background.jpg")) : picture);
            });
    }
    const bool otherScreen = m_lookRead && (look.stageScreen != m_look.stageScreen ||
                                            look.stageScreenGeometry != m_look.stageScreenGeometry);
    m_look = look;
    m_lookRead = true;
    if (otherScreen) {
        PlaceOnStageScreen(); // the settings chose another screen for the stage
        UpdateConsole();
    }
    m_mainTitleColour =
        ColourOrDefault(look.mainTitle.fontColor, ConfigKeys::MainTitle.fontColor, DrawDefaults::MainTitleFontColor);
    m_subTitleColour =
        ColourOrDefault(look.subTitle.fontColor, ConfigKeys::SubTitle.fontColor, DrawDefaults::SubTitleFontColor);
    SetTextColour(lblMainTitle, m_mainTitleColour);
    SetTextColour(lblSubTitle, m_subTitleColour);
    QFont font = lblLucky->font();
    font.setFamily(FamilyOrDefault(look.luckyFont));
    lblLucky->setFont(font);
    SetTextColour(lblLucky,
                  ColourOrDefault(look.luckyFontColor, ConfigKeys::LuckyFontColor, DrawDefaults::LuckyFontColor));
    LayOutStage();
    // The titles just saved are shown, also over the results listing, which passes beneath them.
    if (!lblMainTitle->isVisible()) {
        lblMainTitle->show();
        lblSubTitle->show();
        lblMainTitle->raise();
        lblSubTitle->raise();
    }
    if (!m_board->isVisible())
        lblLucky->show();

    m_session.SetNotAllowRepeat(DrawOptions::ReadNotAllowRepeat());
}

void TFrmMain::LayOutStage()
{
    const double scale = StageScale();
    const auto scaled = [scale](int designPixels) { return StageLayout::Scaled(designPixels, scale); };
    const int w = width();
    const int h = height();

    // The status band: the clock, the status line and the hint.
    const int band = scaled(StatusBandHeight);
    imgBottom->setGeometry(0, h - band, w, band);
    lblLucky->SetVisibleBottom(h - band);
    imgBg->setGeometry(0, 0, w, h - band);
    for (QLabel* corner : {lblTime, lblTips}) {
        QFont font = corner->font();
        font.setPixelSize(scaled(CornerFontPixels));
        corner->setFont(font);
        corner->adjustSize();
    }
    QFont statusFont = lblCurrentPrize->font();
    statusFont.setPixelSize(scaled(StatusFontPixels));
    lblCurrentPrize->setFont(statusFont);
    lblTime->move(scaled(8), h - band + (band - lblTime->height()) / 2);
    lblTips->move(w - lblTips->width() - scaled(8), h - band + (band - lblTips->height()) / 2);
    lblCurrentPrize->move(lblCurrentPrize->x(), h - band + (band - lblCurrentPrize->fontMetrics().height()) / 2);
    PlaceStatus();
    PlaceRecordMarks();
    PlaceNotice();

    // The operator's menu grows with a large stage screen (a 4K screen at the desktop's usual 96 dots).
    QFont menuFont = pmMain->font();
    menuFont.setPointSizeF(11 * std::max(1.0, scale));
    pmMain->setFont(menuFont);

    // The titles, at their offsets from the settings.
    int titlesBottom = scaled(SubTitleTop + 45);
    if (m_lookRead) {
        PlaceTitle(lblMainTitle, m_look.mainTitle, MainTitleTop);
        PlaceTitle(lblSubTitle, m_look.subTitle, SubTitleTop);
        // A large title would run over the subtitle at its place: the subtitle goes just below the title.
        if (lblSubTitle->geometry().intersects(lblMainTitle->geometry()))
            lblSubTitle->move(lblSubTitle->x(), lblMainTitle->geometry().bottom() + 1);
        titlesBottom = std::max(lblMainTitle->geometry().bottom(), lblSubTitle->geometry().bottom());
    }

    // The prize panel's column on the right, the draw area left of it, between the titles and the band.
    const int margin = scaled(Margin);
    const int panelWidth = std::min(scaled(PanelWidth), w / 4);
    const int top = titlesBottom + scaled(16);
    const int panelLeft = w - margin - panelWidth;
    QFont panelFont = lblPrizeTitle->font();
    panelFont.setPixelSize(scaled(PanelFontPixels));
    lblPrizeTitle->setFont(panelFont);
    lblPrizeTitle->move(panelLeft, top);
    imgPrizePic->setGeometry(panelLeft, top, panelWidth, scaled(PanelPictureHeight));
    PlacePrizePanel();
    m_drawArea = QRect(QPoint(margin, top), QPoint(panelLeft - margin - 1, h - band - scaled(12) - 1));
    if (!m_drawArea.isValid())
        m_drawArea = QRect(0, 0, std::max(1, panelLeft), std::max(1, h - band));
    m_board->setGeometry(m_drawArea);
    m_board->SetCentreX(w / 2 - m_drawArea.left()); // under the titles, as far as the panel allows

    const int luckyPixels =
        StageLayout::FontPixels(m_lookRead ? m_look.luckyFontSize : DrawDefaults::LuckyFontSize, scale);
    QFont luckyFont = lblLucky->font();
    luckyFont.setPixelSize(luckyPixels);
    lblLucky->setFont(luckyFont);
    if (lblLucky->HasListing()) {
        lblLucky->SetListingWidth(w - 2 * margin); // the new font was laid out already, at the old width
    } else {
        lblLucky->adjustSize();
    }
    const QScreen* shown = screen();
    m_board->SetLook(luckyFont.family(), luckyPixels, scaled(StageLayout::FloorPixels),
                     lblLucky->palette().color(QPalette::WindowText), shown ? shown->geometry().height() : h);
    PlaceLucky(m_luckyPlacement);
}

void TFrmMain::PlaceLucky(Placement placement)
{
    m_luckyPlacement = placement;
    const int w = lblLucky->width();
    const int h = lblLucky->height();
    switch (placement) {
    case Placement::Centred:
        // Under the titles' middle, as far as the prize panel allows.
        lblLucky->move(StageLayout::CentredLeft(w, width() / 2, m_drawArea.left(), m_drawArea.right()),
                       m_drawArea.center().y() - h / 2);
        break;
    case Placement::Results:
        lblLucky->move((width() - w) / 2, lblLucky->y());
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
    m_panelTier = title;
    m_panelPrize = TrimControl(prizeTitle).isEmpty() ? QString() : prizeTitle;
    m_panelScope.clear();
    ShowPanelText();
    const QString picture = FileInsideFolder(QString::fromUtf8(PrizePictureFolder), picName);
    imgPrizePic->Clear();
    m_prizeLoader->Cancel();
    if (!picture.isEmpty() && QFileInfo(picture).isFile()) {
        // A picture that cannot be read leaves the panel without one; the tier is shown all the same.
        LoadStagePicture(m_prizeLoader, picture, imgPrizePic->size(), QStringLiteral("奖品图片"),
                         [this](const QPixmap& read) { imgPrizePic->SetPicture(read); });
    }
    PlacePrizePanel();
}

void TFrmMain::ShowPanelText()
{
    QString text = QStringLiteral("奖项：") + m_panelTier;
    if (!m_panelPrize.isEmpty())
        text += QStringLiteral("\r奖品：") + m_panelPrize;
    if (!m_panelScope.isEmpty())
        text += QStringLiteral("\r") + m_panelScope;
    lblPrizeTitle->setText(DisplayText(text));
}

void TFrmMain::ShowScope(const QString& line)
{
    if (line == m_panelScope || m_panelTier.isEmpty())
        return;
    m_panelScope = line;
    ShowPanelText();
    PlacePrizePanel();
}

// The tier and prize at the panel's top, wrapped within its width, the picture beneath them.
void TFrmMain::PlacePrizePanel()
{
    lblPrizeTitle->setWordWrap(false);
    lblPrizeTitle->adjustSize();
    const int panelWidth = imgPrizePic->width();
    if (lblPrizeTitle->width() > panelWidth) {
        lblPrizeTitle->setWordWrap(true);
        lblPrizeTitle->resize(panelWidth, lblPrizeTitle->heightForWidth(panelWidth));
    }
    const int gap = StageLayout::Scaled(5, StageScale());
    imgPrizePic->move(lblPrizeTitle->x(),
                      lblPrizeTitle->text().isEmpty() ? lblPrizeTitle->y() : lblPrizeTitle->geometry().bottom() + gap);
}

void TFrmMain::LoadStagePicture(PictureLoader* loader, const QString& path, QSize bound, const QString& kind,
                                const std::function<void(const QPixmap&)>& show)
{
    if (const QString refusal = PictureLimits::RefusalText(kind, QFileInfo(path).size(), PictureSize(path));
        !refusal.isEmpty()) {
        loader->Cancel();
        ReportOnce(QStringLiteral("无法显示图片：\n%1\n%2").arg(QDir::toNativeSeparators(path), refusal));
        show(QPixmap());
        return;
    }
    loader->Load(path, bound, [this, show](const QImage& image, const QString& failure) {
        if (!failure.isEmpty())
            ReportOnce(failure);
        show(QPixmap::fromImage(image));
    });
}

void TFrmMain::ClearPrizePanel()
{
    m_panelTier.clear();
    m_panelPrize.clear();
    m_panelScope.clear();
    lblPrizeTitle->setText(QString());
    lblPrizeTitle->adjustSize();
    m_prizeLoader->Cancel();
    imgPrizePic->Clear();
}

void TFrmMain::PlaceRecordMarks()
{
    const double scale = StageScale();
    const auto scaled = [scale](int designPixels) { return StageLayout::Scaled(designPixels, scale); };
    for (QLabel* mark : {lblFingerprint, lblRecordMark}) {
        QFont font = mark->font();
        font.setPixelSize(scaled(RecordMarkPixels));
        mark->setFont(font);
        mark->adjustSize();
        mark->raise();
    }
    lblFingerprint->move(scaled(8), scaled(6));
    lblRecordMark->move(scaled(8), height() - scaled(StatusBandHeight) - lblRecordMark->height() - scaled(6));
}

void TFrmMain::ShowRecordMark(const QString& mark)
{
    lblRecordMark->setText(mark);
    lblRecordMark->setVisible(!mark.isEmpty());
    PlaceRecordMarks();
}

void TFrmMain::ShowFingerprint(const QString& shortFingerprint)
{
    lblFingerprint->setText(shortFingerprint.isEmpty() ? QString() : QStringLiteral("指纹 ") + shortFingerprint);
    lblFingerprint->setVisible(!shortFingerprint.isEmpty());
    PlaceRecordMarks();
}

void TFrmMain::ShowRoundSet(const QString& text)
{
    HideNotice();
    lblRecordMark->hide();
    lblLucky->hide();
    m_board->ShowSet(DisplayText(text).split(u'\n', Qt::SkipEmptyParts));
    m_board->show();
}

void TFrmMain::PrepareRound(int count, const QStringList& widestNames)
{
    m_board->Prepare(count, DisplayText(widestNames.join(u'\n')).split(u'\n'));
}

void TFrmMain::RevealWinners()
{
    m_board->Reveal(m_panelTier, m_panelPrize);
}

void TFrmMain::ShowHallNumbers(const QString& text)
{
    ShowPrompt(text);
    // Up to twice the names' size, as far as the draw area's width lets the longest line go.
    QFont font = lblLucky->font();
    const int names = font.pixelSize();
    font.setPixelSize(2 * names);
    const QFontMetrics metrics(font);
    int widest = 1;
    for (const QString& line : DisplayText(text).split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int room = m_drawArea.width() * 9 / 10;
    if (widest > room)
        font.setPixelSize(std::max(names, 2 * names * room / widest));
    lblLucky->setFont(font);
    m_hallNumbersShown = true;
    SetLuckyText(text, Placement::Centred);
}

void TFrmMain::LeaveHallNumbers()
{
    if (std::exchange(m_hallNumbersShown, false))
        LayOutStage(); // the names' size again
}

void TFrmMain::ShowPrompt(const QString& text)
{
    LeaveHallNumbers();
    lblRecordMark->hide();
    m_board->Clear();
    m_board->hide();
    lblLucky->ClearListing();
    SetLuckyText(text, Placement::Centred);
    lblLucky->show();
}

void TFrmMain::ShowResults(const ResultsListing& listing)
{
    LeaveHallNumbers();
    lblRecordMark->hide();
    m_board->Clear();
    m_board->hide();
    lblLucky->SetListing(listing, width() - 2 * StageLayout::Scaled(Margin, StageScale()));
    PlaceLucky(Placement::Results);
    lblLucky->show();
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

void TFrmMain::RetryPressSoon()
{
    QTimer::singleShot(PressRetryMs, this, [this] { RunHandler([this] { m_session.RetryPress(); }); });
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
        ReportOnce(QStringLiteral("无法播放音乐：\n%1\n%2")
                       .arg(QDir::toNativeSeparators(path), QStringLiteral("找不到音乐文件")));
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
    m_showLuckyNameAllowed = enabled;
    NShowLuckyName->setEnabled(enabled && !m_session.RollRunning());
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

void TFrmMain::ReportMusicFailure(const QString& path, const QString& reason)
{
    if (m_cannotPlayMusic)
        return; // said once: the draw goes on in silence
    m_musicFailedFiles.insert(QFileInfo(path).absoluteFilePath(), reason);
    const QString text = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason);
    if (m_reportedProblems.contains(text))
        return;
    m_reportedProblems.insert(text);
    m_musicFailures.append(text);
    // The first failure of a batch waits a moment for the others; while the box is open, the next batch
    // waits for it to close.
    if (m_musicFailures.size() == 1 && !m_musicBoxOpen) {
        m_musicBatchAge.start();
        QTimer::singleShot(MusicFailureGatherMs, this, [this] { ShowMusicFailures(); });
    }
}

void TFrmMain::ShowMusicFailures()
{
    if (m_musicFailures.isEmpty())
        return;
    // Every music file there failing the same way is no fault of the files: the computer has no MP3 decoder
    // (Windows "N" editions without the media pack, Wine). So the batch waits, a few seconds at most, until
    // each file has loaded or failed.
    QSet<QString> present;
    for (const DrawCue cue : {DrawCue::Start, DrawCue::Roll, DrawCue::Stop, DrawCue::Results}) {
        if (const QFileInfo file(CuePath(cue)); file.isFile())
            present.insert(file.absoluteFilePath());
    }
    const auto failed = [this](const QString& file) { return m_musicFailedFiles.contains(file); };
    const bool undecided = std::any_of(present.cbegin(), present.cend(), [&](const QString& file) {
        return !failed(file) && !m_musicLoadedFiles.contains(file);
    });
    if (undecided && m_musicBatchAge.isValid() && m_musicBatchAge.elapsed() < MusicDecisionWaitMs) {
        QTimer::singleShot(MusicFailureGatherMs, this, [this] { ShowMusicFailures(); });
        return;
    }
    const QString firstReason = present.isEmpty() ? QString() : m_musicFailedFiles.value(*present.cbegin());
    const bool computersFault =
        present.size() > 1 && std::all_of(present.cbegin(), present.cend(), [&](const QString& file) {
            return failed(file) && m_musicFailedFiles.value(file) == firstReason;
        });
    const QStringList failures = std::exchange(m_musicFailures, QStringList());
    m_musicBoxOpen = true;
    if (computersFault) {
        m_cannotPlayMusic = true;
        ShowError(CannotPlayMusicText);
    } else {
        ShowError(QStringLiteral("无法播放音乐：\n") + failures.join(QStringLiteral("\n\n")));
    }
    m_musicBoxOpen = false;
    if (m_cannotPlayMusic) {
        m_musicFailures.clear(); // the computer's fault, said
    } else if (!m_musicFailures.isEmpty()) {
        m_musicBatchAge.start();
        QTimer::singleShot(0, this, [this] { ShowMusicFailures(); });
    }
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

void TFrmMain::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    SetStageUp(false);
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Boxes shown from now on may be read by the hall.
    SetStageUp(true);
    if (m_shown)
        return;
    m_shown = true;
    m_session.RereadWinners();
    OperatorScreen::SetStage(this);
    // The stage follows its screen: a window dragged to another screen or a screen unplugged.
    winId();
    if (QWindow* handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, [this] { FollowScreen(); });
    // A screen unplugged, or the stage's screen plugged in again.
    for (const auto change : {&QGuiApplication::screenRemoved, &QGuiApplication::screenAdded})
        connect(qGuiApp, change, this, [this] { QTimer::singleShot(0, this, [this] { FollowScreen(); }); });
    RunHandler([this] {
        m_look = ReadDrawAppearance(); // the stage screen the settings name
        // Slide in from the top edge over 1.5 s, at the stage screen's size.
        const QScreen* stage = StageScreen();
        const QRect screenArea = stage ? stage->availableGeometry() : geometry();
        setGeometry(screenArea);
        auto* slide = new QPropertyAnimation(this, "pos", this);
        m_slideIn = slide;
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
        // With a second screen the operator's console comes up there once the stage has its place.
        QTimer::singleShot(0, this, [this] { UpdateConsole(); });
    });
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutStage();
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
    m_session.SetRevealTime(guards.revealMs);
}

void TFrmMain::keyPressEvent(QKeyEvent* event)
{
    // A held key repeats: only a new press starts, stops or cancels anything (the pages may be leafed).
    if (event->isAutoRepeat() && event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)
        return;
    if (m_guards.afterOtherWindowMs > 0 && m_sinceFocusReturned.isValid() &&
        m_sinceFocusReturned.elapsed() < m_guards.afterOtherWindowMs)
        return; // typing meant for the window that just closed
    const QString text = event->text();
    if (event->key() != Qt::Key_Space && !text.isEmpty() && text.front().isPrint()) {
        m_sinceTyping.start(); // someone is typing: the spaces between their words are no commands
        return;
    }
    if (event->key() == Qt::Key_Space && m_guards.typingMs > 0 && m_sinceTyping.isValid() &&
        m_sinceTyping.elapsed() < m_guards.typingMs)
        return;
    // The 公示 page is dismissed by the key, which does nothing else: the next press is the draw's again.
    if (lblNotice->isVisible()) {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter)
            HideNotice();
        return;
    }
    FormKeyDown(event->key());
}

void TFrmMain::FormKeyDown(int key)
{
    if (key == Qt::Key_Space)
        RunHandler([this] { m_session.OnSpaceKey(); });
    if (key == Qt::Key_Escape)
        RunHandler([this] { ToggleFullScreen(); });
    if (key == Qt::Key_Backspace)
        RunHandler([this] { m_session.CancelRoll(); });
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && m_board->isVisible())
        m_board->TurnPage(key == Qt::Key_Left ? -1 : 1);
}

void TFrmMain::contextMenuEvent(QContextMenuEvent* event)
{
    UpdateMenuStates();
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
    // Both ways the stage stays on its screen: full screen covers it, a window fills its working area.
    if (m_slideIn)
        m_slideIn->stop(); // the first slide-in would carry the stage off its place
    QScreen* stage = StageScreen();
    if (!m_fullScreen) {
        m_fullScreen = true;
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        if (stage)
            setGeometry(stage->geometry());
        show();
        NFullWindow->setText(QStringLiteral("退出全屏显示(&ESC)"));
    } else {
        m_fullScreen = false;
        setWindowFlags(Qt::Window);
        if (stage)
            setGeometry(stage->availableGeometry());
        showMaximized();
        NFullWindow->setText(QStringLiteral("进入全屏显示(&ESC)"));
    }
    LayOutStage();
    // The operator's open windows follow: above a stage that stays on top, ordinary beside a window.
    OperatorScreen::PlaceVisible();
    UpdateConsole();
    activateWindow();
    setFocus();
}

void TFrmMain::FollowScreen()
{
    // A stage whose screen went away is put on the screen the system moved it to, whole.
    PlaceOnStageScreen();
    LayOutStage();
    UpdateConsole();
}

void TFrmMain::PlaceOnStageScreen()
{
    QScreen* stage = StageScreen();
    if (!stage || !isVisible())
        return;
    if (m_fullScreen) {
        if (geometry() == stage->geometry())
            return;
        setGeometry(stage->geometry());
    } else if (screen() != stage || !stage->availableGeometry().contains(geometry().center())) {
        setGeometry(stage->availableGeometry());
        showMaximized();
    } else {
        return;
    }
    // The operator's windows leave the screen the stage came to.
    OperatorScreen::PlaceVisible();
}

void TFrmMain::ShowPeer(QWidget* window)
{
    if (!window)
        return;
    // On the operator's screen when there is one; else kept above the draw window, also while that one is
    // full screen and on top.
    OperatorScreen::Place(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void TFrmMain::tmrLuckyTimer()
{
    // The listing passes above the status band, at a speed that follows the stage's size and its length.
    const int bottom = height() - StageLayout::Scaled(StatusBandHeight, StageScale());
    if (static_cast<int>(std::floor(m_listingTop)) != lblLucky->y())
        m_listingTop = lblLucky->y(); // placed anew since the last step
    m_listingTop -= StageLayout::ListingStep(StageScale(), lblLucky->height(), bottom);
    if (m_listingTop < -lblLucky->height())
        m_listingTop = bottom;
    lblLucky->move(lblLucky->x(), static_cast<int>(std::floor(m_listingTop)));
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
