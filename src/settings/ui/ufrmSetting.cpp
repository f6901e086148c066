/*
 * Runs the settings window: background picture, main and sub titles (text, font, size, colour,
 * four paddings), the draw display font, the stage screen, the draw mode and the data folder. Each
 * showing reloads every control from the settings file. Once loading has finished, any edit saves
 * at once, and 应用 saves too. A background over the picture limits is refused, and the list goes
 * back to the saved picture. After each save, m_applyAppearance lets the draw window take up the
 * new appearance. The public-seed choice is locked to the sealed mode once a draw record document
 * exists.
 */
#include "settings/ui/ufrmSetting.h"

#include "app/AppError.h"
#include "app/ColourNames.h"
#include "app/ConfigKeys.h"
#include "app/ExeFolder.h"
#include "app/IniHelper.h"
#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "app/ui/ColourHelper.h"
#include "app/ui/Controls.h"
#include "app/ui/DigitsOnly.h"
#include "app/ui/OperatorScreen.h"
#include "app/ui/PictureHelper.h"
#include "app/ui/SearchFileHelper.h"
#include "app/ui/ShellHelper.h"
#include "app/ui/ToolWindow.h"
#include "app/ui/UpDown.h"
#include "app/ui/Wiring.h"
#include "draw/DrawAppearance.h"
#include "draw/DrawOptions.h"
#include "draw/DrawRecord.h"
#include "draw/PublicSeed.h"
#include "settings/SettingsRules.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QVBoxLayout>

#ifdef __GNUC__
#include <cxxabi.h>
#endif

#include <memory>

namespace {

// Absolute path of the background pictures, used to list them and to open the folder. The checks
// pass the bare folder name to FileInsideFolder.
QString BackgroundFolder()
{
    return ExeFolder() + QString::fromUtf8(BackgroundPictureFolder);
}

// cleanPath removes "." and ".." parts and doubled separators before the path is shown or opened.
QString DataFolder()
{
    return QDir::cleanPath(ExeFolder() + QString::fromUtf8(DataFolderName));
}

QLineEdit* Field(QWidget* parent, const QString& name, const QString& text)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    return field;
}

// A caption label tied to its control.
QLabel* Caption(QWidget* parent, const char* text, QWidget* control)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    CaptionFor(label, control);
    return label;
}

// The readable name of a failure's kind. GCC and Clang give a mangled name to demangle; MSVC's is readable.
QString KindName(const std::exception& e)
{
#ifdef __GNUC__
    // status is 0 only when demangling succeeded; any other outcome falls back to the raw type
    // name. The buffer comes from malloc, hence std::free as the deleter.
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                      std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : typeid(e).name());
#else
    return QString::fromLatin1(typeid(e).name());
#endif
}

} // namespace

// Controls must exist before the layout places them and before the handlers connect to them.
TfrmSetting::TfrmSetting()
{
    PrepareToolWindow(this, "TfrmSetting", QStringLiteral("系统设置"), ToolWindowKind::FixedDialog);
    CreateControls();
    CreateLayout();
    ConnectHandlers();
}

void TfrmSetting::CreateControls()
{
    grp4 = new QGroupBox(QStringLiteral("背景图片"), this);
    grp4->setObjectName(QStringLiteral("grp4"));
    cbbBackgroundPicList = NamedList(grp4, "cbbBackgroundPicList");
    cbbBackgroundPicList->setMinimumContentsLength(20);
    cbbBackgroundPicList->setAccessibleName(QStringLiteral("背景图片文件"));
    lblFileSize = NamedLabel(grp4, "lblFileSize", QStringLiteral("0 KB"));
    lblFileSize->setStyleSheet(QStringLiteral("color: red;"));
    btnRefreshBackgroundPicList = NamedButton(grp4, "btnRefreshBackgroundPicList", QStringLiteral("刷新图片列表"));
    btnOpenBackgroundFolder = NamedButton(grp4, "btnOpenBackgroundFolder", QStringLiteral("打开图片夹"));
    lblBglMsg = MessageLine(grp4, "lblBglMsg",
                            QStringLiteral("把图片放在【背景图片】文件夹下，图片不能大于 20 MB、8000 × 8000 像素。"));

    // The last two arguments give the object names. The main title gets lbl16 for the padding
    // caption, lbl17 to lbl20 for the sides and ud1 to ud4 for the arrows. The sub title, with 22
    // and 5, gets lbl21, lbl22 to lbl25 and ud5 to ud8.
    grpTitle = CreateTitleControls(QStringLiteral("主标题区"), "Main", m_main, 17, 1);
    grpTitle->setObjectName(QStringLiteral("grpTitle"));
    grp3 = CreateTitleControls(QStringLiteral("副标题区"), "Sub", m_sub, 22, 5);
    grp3->setObjectName(QStringLiteral("grp3"));

    grp1 = new QGroupBox(QStringLiteral("抽奖显示区"), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    cbbLuckyFont = NamedList(grp1, "cbbLuckyFont");
    cbbLuckyFont->setAccessibleName(QStringLiteral("抽奖显示字体"));
    cbbLuckyFontSize = NamedList(grp1, "cbbLuckyFontSize");
    cbbLuckyFontSize->setAccessibleName(QStringLiteral("抽奖显示字号"));
    clrbxLuckyFontColor = new TColourBox(grp1);
    clrbxLuckyFontColor->setObjectName(QStringLiteral("clrbxLuckyFontColor"));
    clrbxLuckyFontColor->setAccessibleName(QStringLiteral("抽奖显示颜色"));

    cbbStageScreen = NamedList(this, "cbbStageScreen");
    cbbStageScreen->setAccessibleName(QStringLiteral("舞台显示屏"));
    cbbStageScreen->setToolTip(QStringLiteral("抽奖画面全屏显示在这个显示屏上；其余窗口显示在另一个显示屏上"));

    grpMode = new QGroupBox(QStringLiteral("抽奖方式"), this);
    grpMode->setObjectName(QStringLiteral("grpMode"));
    chkPublicSeed =
        new QCheckBox(QStringLiteral("公开种子模式：中奖结果由现场来宾报的数决定，任何人都能复算"), grpMode);
    chkPublicSeed->setObjectName(QStringLiteral("chkPublicSeed"));
    chkRevealAtSeed = new QCheckBox(QStringLiteral("输入现场数字后立即公开机器秘密"), grpMode);
    chkRevealAtSeed->setObjectName(QStringLiteral("chkRevealAtSeed"));
    chkRevealAtSeed->setToolTip(QStringLiteral("公开之后，所有人都能马上算出全部中奖者"));
    lblModeHelp = NamedLabel(grpMode, "lblModeHelp", PublicSeed::Caveat);
    lblModeHelp->setWordWrap(true);
    QFont helpFont = lblModeHelp->font();
    // The help text is drawn at nine tenths of the label's normal point size.
    helpFont.setPointSizeF(helpFont.pointSizeF() * 0.9);
    lblModeHelp->setFont(helpFont);

    lblMsg = NamedLabel(this, "lblMsg");
    lblMsg->setStyleSheet(QStringLiteral("color: red;"));
    const OkCancelButtons buttons =
        CreateOkCancel(this, "btnSave", QStringLiteral("应用"), "btnCancel", QStringLiteral("关闭"));
    // Where the event's data lives: beside the program, or the user's own folder for an installed program.
    edtDataFolder = NamedEdit(this, "edtDataFolder");
    // Read-only display; showEvent fills in the path each time the window is shown.
    edtDataFolder->setReadOnly(true);
    btnOpenDataFolder = NamedButton(this, "btnOpenDataFolder", QStringLiteral("打开数据文件夹"));
    btnSave = buttons.ok;
    btnCancel = buttons.cancel;
}

void TfrmSetting::CreateLayout()
{
    auto* background = new QGridLayout(grp4);
    auto* backgroundCaption = new QLabel(QStringLiteral("背景图片:"), grp4);
    CaptionFor(backgroundCaption, cbbBackgroundPicList);
    background->addWidget(backgroundCaption, 0, 0);
    background->addWidget(cbbBackgroundPicList, 0, 1);
    background->addWidget(lblFileSize, 0, 2);
    background->addWidget(btnRefreshBackgroundPicList, 0, 3);
    background->addWidget(btnOpenBackgroundFolder, 0, 4);
    background->addWidget(lblBglMsg, 1, 0, 1, 5);
    background->setColumnStretch(1, 1);

    LayoutTitleGroup(grpTitle, "主标题:", m_main);
    LayoutTitleGroup(grp3, "副标题:", m_sub);

    auto* lucky = new QHBoxLayout(grp1);
    lucky->addWidget(Caption(grp1, "字体:", cbbLuckyFont));
    lucky->addWidget(cbbLuckyFont, 1);
    lucky->addWidget(Caption(grp1, "字号:", cbbLuckyFontSize));
    lucky->addWidget(cbbLuckyFontSize);
    lucky->addWidget(Caption(grp1, "颜色:", clrbxLuckyFontColor));
    lucky->addWidget(clrbxLuckyFontColor, 1);

    auto* stageRow = new QHBoxLayout;
    stageRow->addWidget(Caption(this, "舞台显示屏:", cbbStageScreen));
    stageRow->addWidget(cbbStageScreen, 1);

    auto* mode = new QVBoxLayout(grpMode);
    mode->addWidget(chkPublicSeed);
    mode->addWidget(chkRevealAtSeed);
    mode->addWidget(lblModeHelp);

    auto* dataRow = new QHBoxLayout;
    dataRow->addWidget(Caption(this, "数据文件夹:", edtDataFolder));
    dataRow->addWidget(edtDataFolder, 1);
    dataRow->addWidget(btnOpenDataFolder);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblMsg, 1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grp4);
    layout->addWidget(grpTitle);
    layout->addWidget(grp3);
    layout->addWidget(grp1);
    layout->addLayout(stageRow);
    layout->addWidget(grpMode);
    layout->addLayout(dataRow);
    layout->addLayout(bottom);
    setFixedSize(660, 690);
}

void TfrmSetting::ConnectHandlers()
{
    // Every title control saves on change through ContentChange. ContentChange saves only once
    // loading has finished, so filling the controls in LoadSettings writes nothing back.
    for (const TitleControls* title : {&m_main, &m_sub}) {
        OnEvent(title->text, &QLineEdit::textChanged, this, &TfrmSetting::ContentChange);
        // TColourBox is a QComboBox, so it joins the same loop as the font and size lists.
        for (QComboBox* list : {title->font, title->size, static_cast<QComboBox*>(title->colour)})
            OnEvent(list, &QComboBox::currentIndexChanged, this, &TfrmSetting::ContentChange);
        for (QLineEdit* padding : title->padding) {
            OnEvent(padding, &QLineEdit::textChanged, this, &TfrmSetting::ContentChange);
            // The paddings accept digits and backspace only, like the count fields elsewhere.
            DigitsOnly::Install(padding);
        }
    }
    for (QComboBox* list : {cbbLuckyFont, cbbLuckyFontSize, static_cast<QComboBox*>(clrbxLuckyFontColor)})
        OnEvent(list, &QComboBox::currentIndexChanged, this, &TfrmSetting::ContentChange);
    OnEvent(cbbStageScreen, &QComboBox::currentIndexChanged, this, &TfrmSetting::ContentChange);
    for (QCheckBox* box : {chkPublicSeed, chkRevealAtSeed})
        OnEvent(box, &QCheckBox::toggled, this, &TfrmSetting::ContentChange);
    // The background list is handled apart from the other lists, on user choices only. Its handler
    // checks the picture's limits before saving, and selections made in code never reach it.
    OnEvent(cbbBackgroundPicList, &QComboBox::activated, this, &TfrmSetting::cbbBackgroundPicListSelect);
    OnEvent(btnRefreshBackgroundPicList, &QPushButton::clicked, this, &TfrmSetting::FillBackgroundList);
    OnEvent(btnOpenBackgroundFolder, &QPushButton::clicked, this, [] { ShellOpen(BackgroundFolder()); });
    OnEvent(btnOpenDataFolder, &QPushButton::clicked, this, [] { ShellOpen(DataFolder()); });
    OnEvent(btnSave, &QPushButton::clicked, this, &TfrmSetting::SaveSettings);
    // Closing only hides the window. The next showing reloads every control from the file, so
    // edits that were never saved are dropped.
    OnEvent(btnCancel, &QPushButton::clicked, this, &QWidget::hide);
}

QGroupBox* TfrmSetting::CreateTitleControls(const QString& caption, const char* prefix, TitleControls& controls,
                                            int firstPaddingLabel, int firstUpDown)
{
    // The prefix, Main or Sub, builds the object names, for example edtMainTitle, edtMainTitleTop
    // and clrbxMainTitleFontColor.
    const QString p = QString::fromLatin1(prefix);
    auto* group = new QGroupBox(caption, this);
    controls.text = Field(group, QStringLiteral("edt%1Title").arg(p), QString());
    QFont bold = controls.text->font();
    bold.setBold(true);
    controls.text->setFont(bold);
    controls.font = NamedList(group, p == u"Main" ? "cbbMainTitleFont" : "cbbSubTitleFont");
    controls.size = NamedList(group, p == u"Main" ? "cbbMainTitleFontSize" : "cbbSubTitleFontSize");
    controls.colour = new TColourBox(group);
    controls.colour->setObjectName(QStringLiteral("clrbx%1TitleFontColor").arg(p));
    // Names a screen reader speaks: the title's own, not the group's.
    const QString title = p == u"Main" ? QStringLiteral("主标题") : QStringLiteral("副标题");
    controls.text->setAccessibleName(title);
    controls.font->setAccessibleName(title + QStringLiteral("字体"));
    controls.size->setAccessibleName(title + QStringLiteral("字号"));
    controls.colour->setAccessibleName(title + QStringLiteral("颜色"));
    controls.paddingCaption = new QLabel(QStringLiteral("区域内边距:"), group);
    controls.paddingCaption->setObjectName(QStringLiteral("lbl%1").arg(firstPaddingLabel - 1));
    const char* const sides[] = {"Top", "Bottom", "Left", "Right"};
    const char* const sideCaptions[] = {"上", "下", "左", "右"};
    for (int i = 0; i < 4; ++i) {
        controls.paddingLabel[i] = new QLabel(QString::fromUtf8(sideCaptions[i]), group);
        controls.paddingLabel[i]->setObjectName(QStringLiteral("lbl%1").arg(firstPaddingLabel + i));
        controls.padding[i] =
            Field(group, QStringLiteral("edt%1Title%2").arg(p, QString::fromLatin1(sides[i])), QStringLiteral("0"));
        controls.padding[i]->setMaximumWidth(60);
        controls.padding[i]->setAccessibleName(title + QString::fromUtf8(sideCaptions[i]) + QStringLiteral("边距"));
        // Each padding's arrows run from 0 to 70.
        controls.arrows[i] = new TUpDown(controls.padding[i], 0, 70, group);
        controls.arrows[i]->setObjectName(QStringLiteral("ud%1").arg(firstUpDown + i));
    }
    return group;
}

// An eight-column grid: the text spans columns 1 to 7, the font 1 to 3, the size column 5 and the
// colour column 7, with captions between them. Row 2 holds the padding strip across all eight
// columns, and columns 1 and 7 share the spare width.
void TfrmSetting::LayoutTitleGroup(QGroupBox* group, const char* textLabel, const TitleControls& controls)
{
    auto* grid = new QGridLayout(group);
    grid->addWidget(Caption(group, textLabel, controls.text), 0, 0);
    grid->addWidget(controls.text, 0, 1, 1, 7);
    grid->addWidget(Caption(group, "字体:", controls.font), 1, 0);
    grid->addWidget(controls.font, 1, 1, 1, 3);
    grid->addWidget(Caption(group, "字号:", controls.size), 1, 4);
    grid->addWidget(controls.size, 1, 5);
    grid->addWidget(Caption(group, "颜色:", controls.colour), 1, 6);
    grid->addWidget(controls.colour, 1, 7);
    auto* paddings = new QHBoxLayout;
    paddings->addWidget(controls.paddingCaption);
    for (int i = 0; i < 4; ++i) {
        CaptionFor(controls.paddingLabel[i], controls.padding[i]);
        paddings->addWidget(controls.paddingLabel[i]);
        paddings->addWidget(controls.padding[i]);
        paddings->addWidget(controls.arrows[i]);
    }
    paddings->addStretch();
    grid->addLayout(paddings, 2, 0, 1, 8);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(7, 1);
}

void TfrmSetting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EnableUnlessReadOnly({btnSave});
    // On the operator's screen when there is one, else over the middle of the draw window.
    if (OperatorScreen::Screen())
        OperatorScreen::Place(this);
    else if (m_draw)
        move(m_draw->geometry().center() - rect().center());
    // The loading runs inside RunHandler, so a failure while reading is reported and the window
    // still shows.
    RunHandler([this] {
        edtDataFolder->setText(QDir::toNativeSeparators(DataFolder()));
        // The background list must be filled before LoadSettings looks up the saved name in it.
        FillBackgroundList();
        LoadSettings();
    });
}

void TfrmSetting::FillBackgroundList()
{
    ListFilesToCombo(BackgroundFolder(), cbbBackgroundPicList);
}

// Matches the whole text exactly. With duplicates the last match wins, and without a match the
// current index stays, so callers that need no selection clear it first.
void TfrmSetting::SelectItemByText(QComboBox* list, const QString& text)
{
    int chosen = -1;
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) == text)
            chosen = i;
    }
    if (chosen >= 0)
        list->setCurrentIndex(chosen);
}

// Shows the size on lblFileSize and also returns it. An empty name, one outside the folder or one
// that cannot be read shows 0 KB.
qint64 TfrmSetting::ShowBackgroundSize(const QString& name)
{
    const qint64 size = BackgroundSizeKB(name);
    lblFileSize->setText(QString::number(size) + QStringLiteral(" KB"));
    return size;
}

void TfrmSetting::LoadSettings()
{
    // Kept false while the controls fill, so the change signals this raises do not save
    // half-loaded values. It becomes true only as the last step.
    m_settingsLoaded = false;
    FillFontLists();
    // The size lists are filled once and reset to index 0, which is 15. A stored size missing from
    // the list (say 80) therefore leaves 15 selected, since SelectItemByText keeps the index when
    // nothing matches.
    for (QComboBox* sizes : {m_main.size, m_sub.size, cbbLuckyFontSize}) {
        if (sizes->count() == 0)
            sizes->addItems(FontSizeList());
        sizes->setCurrentIndex(0);
    }
    const auto read = [](const QString& key, const QString& defaultValue) {
        return IniReadString(ConfigSection, key, defaultValue, ConfigFile);
    };
    // An unset background reads as empty text and shows 0 KB.
    const QString background = read(ConfigKeys::BackgroundPic, QString());
    SelectItemByText(cbbBackgroundPicList, background);
    ShowBackgroundSize(background);

    namespace Defaults = SettingsWindowDefaults;
    // Each title key falls back to its default in SettingsWindowDefaults. The font default is
    // shared by both titles and the draw display.
    const auto loadTitle = [&](TitleControls& c, const ConfigKeys::TitleKeys& keys, const QString& text,
                               const QString& size, const QString& colour) {
        c.text->setText(read(keys.text, text));
        SelectItemByText(c.font, read(keys.font, Defaults::Font));
        SelectItemByText(c.size, read(keys.fontSize, size));
        c.colour->SetColourText(read(keys.fontColor, colour), keys.fontColor);
        const QString* const sides[] = {&keys.top, &keys.bottom, &keys.left, &keys.right};
        for (int i = 0; i < 4; ++i)
            c.padding[i]->setText(read(*sides[i], Defaults::Padding));
    };
    loadTitle(m_main, ConfigKeys::MainTitle, Defaults::MainTitleText, Defaults::MainTitleFontSize,
              Defaults::MainTitleFontColor);
    loadTitle(m_sub, ConfigKeys::SubTitle, Defaults::SubTitleText, Defaults::SubTitleFontSize,
              Defaults::SubTitleFontColor);
    SelectItemByText(cbbLuckyFont, read(ConfigKeys::LuckyFont, Defaults::Font));
    SelectItemByText(cbbLuckyFontSize, read(ConfigKeys::LuckyFontSize, Defaults::LuckyFontSize));
    clrbxLuckyFontColor->SetColourText(read(ConfigKeys::LuckyFontColor, Defaults::LuckyFontColor),
                                       ConfigKeys::LuckyFontColor);
    FillStageScreens(read(ConfigKeys::StageScreen, QString()));
    // The mode is the seal's: once the list is sealed it shows the sealed mode and cannot change.
    std::optional<QByteArray> sealed;
    try {
        sealed = DrawRecord::LastDocument();
    } catch (const std::exception&) {
        sealed.reset(); // the box stays as the settings say; the seal reads the database itself
    }
    // The seal counts as public only when its document holds a line that starts with 模式, a tab and
    // PublicSeed::ModeText. Any other sealed document counts as the other mode.
    const bool sealedPublic = sealed && sealed->contains((QStringLiteral("\n模式\t") + PublicSeed::ModeText).toUtf8());
    // When sealed, the box shows the sealed mode and is disabled; otherwise it shows the stored
    // option. SaveSettings writes the option only while the box is enabled, so a sealed mode is
    // never rewritten.
    chkPublicSeed->setChecked(sealed ? sealedPublic : DrawOptions::ReadPublicSeed());
    chkPublicSeed->setEnabled(!sealed);
    chkPublicSeed->setToolTip(sealed ? QStringLiteral("名单已经封存：模式在封存时确定，不能再更改")
                                     : QStringLiteral("在封存名单之前选择"));
    // The reveal option stays editable after sealing.
    chkRevealAtSeed->setChecked(DrawOptions::ReadRevealAtSeed());
    m_settingsLoaded = true;
}

// The screens connected now, by name and size; a screen the settings name that is not connected stays
// listed (and chosen), so that saving another setting does not forget it.
void TfrmSetting::FillStageScreens(const QString& configured)
{
    // The first entry carries an empty name and stands for the draw window's own screen. Each
    // connected screen is listed with its name as the item data. Example: a stored HDMI-1 that is
    // not connected is added as "HDMI-1（未连接）" and selected.
    cbbStageScreen->clear();
    cbbStageScreen->addItem(QStringLiteral("抽奖窗口所在的显示屏"), QString());
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->geometry().size();
        cbbStageScreen->addItem(QStringLiteral("%1（%2×%3）").arg(screen->name()).arg(size.width()).arg(size.height()),
                                screen->name());
    }
    int chosen = cbbStageScreen->findData(configured);
    if (chosen < 0) {
        cbbStageScreen->addItem(configured + QStringLiteral("（未连接）"), configured);
        chosen = cbbStageScreen->count() - 1;
    }
    // An empty setting always selects the first entry.
    cbbStageScreen->setCurrentIndex(configured.isEmpty() ? 0 : chosen);
}

// The installed families, each drawn in its own font; filled at the first showing, not at start-up.
void TfrmSetting::FillFontLists()
{
    // All three font lists are filled together, so a filled draw-display list means the others are
    // filled too. Later showings skip reading the font database again.
    if (cbbLuckyFont->count() > 0)
        return;
    QStringList families = QFontDatabase::families();
    // Sorted by name. FontRole draws each entry in its own family.
    families.sort();
    for (QComboBox* list : {m_main.font, m_sub.font, cbbLuckyFont}) {
        for (const QString& family : families) {
            list->addItem(family);
            list->setItemData(list->count() - 1, QFont(family), Qt::FontRole);
        }
        // Left with nothing selected; LoadSettings then selects the stored or default family.
        list->setCurrentIndex(-1);
    }
}

// Every edit is saved at once, but only after loading has finished.
void TfrmSetting::ContentChange()
{
    if (m_settingsLoaded)
        SaveSettings();
}

// Also updates the size label as a side effect. A name that resolves to no file is not refused
// (empty text), so such a name is saved as it stands.
QString TfrmSetting::BackgroundRefusal(const QString& name)
{
    ShowBackgroundSize(name);
    const QString path = FileInsideFolder(QString::fromUtf8(BackgroundPictureFolder), name);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    return BackgroundRefusalText(QFileInfo(path).size(), PictureSize(path));
}

void TfrmSetting::UndoBackgroundChoice(const QString& refusal)
{
    // Loading is marked unfinished while the list changes, so the changes this causes save
    // nothing. The previous value is restored afterwards, which keeps the flag false when this
    // runs during a save before loading has finished.
    const bool loaded = std::exchange(m_settingsLoaded, false); // the list's own change saves nothing
    const QString saved = IniReadString(ConfigSection, ConfigKeys::BackgroundPic, QString(), ConfigFile);
    cbbBackgroundPicList->setCurrentIndex(-1);
    // The saved picture comes back only if it still passes the limits, since it may have grown
    // since it was saved. Otherwise the list is left with nothing selected, and the next save
    // writes an empty background.
    if (BackgroundRefusal(saved).isEmpty())
        SelectItemByText(cbbBackgroundPicList, saved);
    ShowBackgroundSize(cbbBackgroundPicList->currentIndex() >= 0 ? cbbBackgroundPicList->currentText() : QString());
    m_settingsLoaded = loaded;
    lblMsg->setText(QStringLiteral("背景图片没有更换：") + refusal);
}

// A refused choice gets a box and is then undone. An accepted one is saved, provided loading has
// finished.
void TfrmSetting::cbbBackgroundPicListSelect()
{
    if (const QString refusal = BackgroundRefusal(cbbBackgroundPicList->currentText()); !refusal.isEmpty()) {
        ShowError(refusal);
        UndoBackgroundChoice(refusal);
        return;
    }
    if (m_settingsLoaded)
        SaveSettings();
}

void TfrmSetting::SaveSettings()
{
    try {
        const auto chosenBackground = [this] {
            return cbbBackgroundPicList->currentIndex() >= 0 ? cbbBackgroundPicList->currentText() : QString();
        };
        // A picture refused (one that grew since it was chosen, or one the file named) is undone, and the
        // other settings are saved all the same.
        const QString refusal = BackgroundRefusal(chosenBackground());
        if (!refusal.isEmpty()) {
            ShowError(refusal);
            UndoBackgroundChoice(refusal);
        }
        // Read after any undo, so the background written is the one the list shows now.
        const QString background = chosenBackground();
        // A refused write (a read-only or damaged file) must not be reported as a successful save.
        bool allWritten = true;
        const auto write = [&allWritten](const QString& key, const QString& value) {
            // The write comes first in the &&, so each key is still written after an earlier one
            // failed. allWritten only records whether any write failed.
            allWritten = IniWriteString(ConfigSection, key, value, ConfigFile) && allWritten;
        };
        const auto chosen = [](const QComboBox* list) {
            // A list with nothing selected saves empty text.
            return list->currentIndex() >= 0 ? list->currentText() : QString();
        };
        write(ConfigKeys::BackgroundPic, background);
        const auto saveTitle = [&](const TitleControls& c, const ConfigKeys::TitleKeys& keys) {
            write(keys.text, TrimControl(c.text->text()));
            write(keys.font, chosen(c.font));
            write(keys.fontSize, chosen(c.size));
            write(keys.fontColor, c.colour->ColourText());
            write(keys.top, TrimControl(c.padding[0]->text()));
            write(keys.bottomAsWritten, TrimControl(c.padding[1]->text()));
            write(keys.left, TrimControl(c.padding[2]->text()));
            write(keys.right, TrimControl(c.padding[3]->text()));
        };
        saveTitle(m_main, ConfigKeys::MainTitle);
        saveTitle(m_sub, ConfigKeys::SubTitle);
        write(ConfigKeys::LuckyFont, chosen(cbbLuckyFont));
        write(ConfigKeys::LuckyFontSize, chosen(cbbLuckyFontSize));
        write(ConfigKeys::LuckyFontColor, clrbxLuckyFontColor->ColourText());
        // The screen by its name, and by where it is: at the venue the same projector may come up under
        // another name. A screen chosen but not connected keeps the place written when it was.
        const QString stageScreen = cbbStageScreen->currentData().toString();
        // An empty choice writes an empty geometry. Otherwise the geometry starts as the one
        // stored before and is replaced by the current geometry of a connected screen with that
        // name. Example: a stored HDMI-1 that is now absent keeps its old rectangle.
        QRect stageGeometry = stageScreen.isEmpty() ? QRect() : ReadDrawAppearance().stageScreenGeometry;
        for (const QScreen* screen : QGuiApplication::screens()) {
            if (screen->name() == stageScreen)
                stageGeometry = screen->geometry();
        }
        allWritten = WriteStageScreen(stageScreen, stageGeometry) && allWritten;
        // A disabled box, meaning a sealed list, leaves the stored mode untouched.
        if (chkPublicSeed->isEnabled())
            allWritten = DrawOptions::WritePublicSeed(chkPublicSeed->isChecked()) && allWritten;
        allWritten = DrawOptions::WriteRevealAtSeed(chkRevealAtSeed->isChecked()) && allWritten;
        // The success time appears only when every write succeeded and no background was refused;
        // otherwise the refusal text from UndoBackgroundChoice stays on the line.
        if (allWritten && refusal.isEmpty())
            lblMsg->setText(QStringLiteral("在 ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) +
                            QStringLiteral(" 保存成功！ "));
        // The draw window reapplies its appearance after every save attempt, including one with
        // failed writes. The failure box comes after that.
        if (m_applyAppearance)
            m_applyAppearance();
        if (!allWritten)
            ShowError(IniWriteFailureText(ConfigFile));
    } catch (const AppError& e) {
        ShowError(SaveFailureText(KindName(e), e.Text()));
    } catch (const std::exception& e) {
        // what() is converted from the local 8-bit encoding.
        ShowError(SaveFailureText(KindName(e), QString::fromLocal8Bit(e.what())));
    }
}
