/*
 * Runs the modal editor for one prize tier. The form has a stretched picture preview, a title
 * field, two count fields with up-down arrows, a prize name, a picture chosen from the prize
 * picture folder, and a participation scope with a checkable list of groups. The save button's
 * caption picks the mode: 增加 inserts a new tier and keeps the dialog open for the next one, and
 * any other caption updates the tier whose id sits in the hidden lblID, then closes. A save checks
 * the fields first, then the scope, and writes nothing until both pass. A successful write is
 * announced through the DataChanges given to AnnounceChanges, when one was given, and every way of
 * closing the dialog resets the form through done.
 */
#include "prizes/ui/ufrmPrizeEdit.h"

#include "app/ExeFolder.h"
#include "app/PictureLimits.h"
#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "app/ui/Controls.h"
#include "app/ui/DigitsOnly.h"
#include "app/ui/PictureHelper.h"
#include "app/ui/SearchFileHelper.h"
#include "app/ui/ShellHelper.h"
#include "app/ui/StretchImage.h"
#include "app/ui/ToolWindow.h"
#include "app/ui/UpDown.h"
#include "app/ui/Wiring.h"
#include "prizes/PrizeRules.h"
#include "store/DataChanges.h"
#include "store/Groups.h"
#include "store/LuckyHelper.h"
#include "store/ui/SelectComboItem.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

namespace {

// Absolute path of the prize pictures, used to list them and to open the folder. The file checks
// further down pass the bare folder name to FileInsideFolder instead.
QString PictureFolder()
{
    return ExeFolder() + QString::fromUtf8(PrizePictureFolder);
}

} // namespace

// The order matters: the layout and the handlers need the controls to exist. The picture list is
// filled last and ends with nothing selected.
TfrmPrizeEdit::TfrmPrizeEdit()
{
    PrepareToolWindow(this, "TfrmPrizeEdit", QStringLiteral("编辑奖项"), ToolWindowKind::FixedDialog);
    // Modal: while the editor is shown, the application's other windows take no input.
    setModal(true);
    CreateControls();
    CreateLayout();
    ConnectHandlers();
    FillPictureList();
}

void TfrmPrizeEdit::CreateControls()
{
    pictureFrame = new QFrame(this);
    pictureFrame->setFrameShape(QFrame::StyledPanel);
    imgPrize = new StretchImage(pictureFrame);
    imgPrize->setObjectName(QStringLiteral("imgPrize"));
    // The preview keeps this fixed size, and LoadPicture is asked for exactly this size. A larger
    // picture is therefore read scaled to the box.
    imgPrize->setFixedSize(250, 250);
    edtTitle = NamedEdit(this, "edtTitle");
    // Both counts start at 1, the lowest value their arrows allow. The arrows run from 1 to 100.
    edtAllNum = NamedEdit(this, "edtAllNum", QStringLiteral("1"));
    ud1 = new TUpDown(edtAllNum, 1, 100, this);
    ud1->setObjectName(QStringLiteral("ud1"));
    edtPerNum = NamedEdit(this, "edtPerNum", QStringLiteral("1"));
    ud2 = new TUpDown(edtPerNum, 1, 100, this);
    ud2->setObjectName(QStringLiteral("ud2"));
    edtPrizeTitle = NamedEdit(this, "edtPrizeTitle");
    cbbPicName = NamedList(this, "cbbPicName");
    cbbPicName->setToolTip(QStringLiteral("显示【奖品图片】文件夹下的图片"));
    cbbPicName->setMinimumContentsLength(16);
    cbbScope = NamedList(this, "cbbScope");
    // The indices are fixed: 0 is everyone, 1 is only the checked groups, 2 is everyone but the
    // checked groups. FillScopeGroups and ChosenScope translate Groups::Scope::Kind to and from
    // exactly these indices.
    cbbScope->addItems({QStringLiteral("全部"), QStringLiteral("仅以下组别"), QStringLiteral("除以下组别")});
    cbbScope->setToolTip(QStringLiteral("谁可以抽中这个奖项：参与范围会显示在抽奖现场和名单公示中"));
    lstScopeGroups = new QListWidget(this);
    lstScopeGroups->setObjectName(QStringLiteral("lstScopeGroups"));
    lstScopeGroups->setAccessibleName(QStringLiteral("参与范围的组别"));
    lstScopeGroups->setFixedHeight(84);
    btnOpenPicFolder = NamedButton(this, "btnOpenPicFolder", QStringLiteral("打开图片夹"));
    btnOpenPicFolder->setToolTip(QStringLiteral("打开【奖品图片】文件夹"));
    btnRefreshPicList = NamedButton(this, "btnRefreshPicList", QStringLiteral("刷新图片列表"));
    // Holds the tier's id as text and is never shown. "0" stands for no tier; SetAddMode writes it
    // back, and btnSaveClick ignores it in add mode.
    lblID = NamedLabel(this, "lblID", QStringLiteral("0"));
    lblID->hide();
    // Describes the draw rounds. edtAllNumChange rewrites it whenever either count field changes.
    lblPrizeTimes = MessageLine(this, "lblPrizeTimes", QStringLiteral("暂无说明"));
    lblMsg = MessageLine(this, "lblMsg");
    const OkCancelButtons buttons =
        CreateOkCancel(this, "btnSave", QStringLiteral("增加"), "btnCancel", QStringLiteral("取消"));
    btnSave = buttons.ok;
    btnCancel = buttons.cancel;
}

void TfrmPrizeEdit::CreateLayout()
{
    auto* pictureLayout = new QVBoxLayout(pictureFrame);
    pictureLayout->setContentsMargins(1, 1, 1, 1);
    pictureLayout->addWidget(imgPrize);

    auto* form = new QGridLayout;
    // Places one caption and its field in row r and ties the caption to the field. The field spans
    // columns 1 and 2, unless an extra widget (the up-down arrows) takes column 2.
    const auto row = [this, form](int r, const char* caption, QWidget* field, QWidget* extra = nullptr) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        CaptionFor(label, field);
        form->addWidget(label, r, 0);
        form->addWidget(field, r, 1, 1, extra ? 1 : 2);
        if (extra)
            form->addWidget(extra, r, 2);
    };
    row(0, "奖项名称:", edtTitle);
    row(1, "中奖名额:", edtAllNum, ud1);
    row(2, "每次抽取:", edtPerNum, ud2);
    row(3, "奖品名称:", edtPrizeTitle);
    row(4, "奖品图片:", cbbPicName);
    // Rows 5 and 6 are filled further down, with the picture buttons and the rounds description.
    // That is why the scope sits at row 7 and its group list at row 8.
    row(7, "参与范围:", cbbScope);
    form->addWidget(lstScopeGroups, 8, 1, 1, 2);
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(btnOpenPicFolder);
    pictureButtons->addWidget(btnRefreshPicList);
    pictureButtons->addStretch();
    form->addLayout(pictureButtons, 5, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("抽奖说明:")), 6, 0, Qt::AlignTop);
    form->addWidget(lblPrizeTimes, 6, 1, 1, 2);
    form->setColumnStretch(1, 1);
    // Row 9 holds nothing and takes all spare height, which keeps the form rows packed at the top.
    form->setRowStretch(9, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(pictureFrame, 0, Qt::AlignTop);
    top->addLayout(form, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblMsg, 1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    setFixedSize(700, 460);
}

void TfrmPrizeEdit::ConnectHandlers()
{
    // The count fields take digits and backspace only; shortcuts such as paste still work.
    for (QLineEdit* count : {edtAllNum, edtPerNum}) {
        DigitsOnly::Install(count);
        // Both count fields feed the same handler, because the rounds description depends on the
        // pair. A change to either field recomputes it from both.
        OnEvent(count, &QLineEdit::textChanged, this, &TfrmPrizeEdit::edtAllNumChange);
    }
    OnEvent(cbbScope, &QComboBox::currentIndexChanged, this,
            [this] { lstScopeGroups->setEnabled(cbbScope->currentIndex() != 0); });
    // activated is emitted only for a choice the user makes, not for setCurrentIndex. Selections
    // made in code (loading a tier, undoing a refusal) therefore raise no preview and no refusal
    // box.
    OnEvent(cbbPicName, &QComboBox::activated, this, [this] { ShowPicturePreview(cbbPicName->currentText()); });
    OnEvent(btnOpenPicFolder, &QPushButton::clicked, this, [] { ShellOpen(PictureFolder()); });
    OnEvent(btnRefreshPicList, &QPushButton::clicked, this, &TfrmPrizeEdit::FillPictureList);
    OnEvent(btnSave, &QPushButton::clicked, this, &TfrmPrizeEdit::btnSaveClick);
    // Cancel goes through reject and so through done, which resets the form.
    OnEvent(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// In edit mode only the caption changes; the fields stay as they are.
void TfrmPrizeEdit::SetAddMode(bool add)
{
    btnSave->setText(add ? QStringLiteral("增加") : QStringLiteral("修改"));
    // A new tier is no tier that was opened before it: the places-drawn check must not see that one's id.
    if (add) {
        lblID->setText(QStringLiteral("0"));
        FillScopeGroups(QString()); // the groups as the list holds them now
    }
}

// DescribeRounds judges the two count texts together. Its message replaces whatever lblMsg showed,
// so an earlier save outcome is overwritten as soon as a count is typed.
void TfrmPrizeEdit::edtAllNumChange()
{
    const RoundsDescription rounds = DescribeRounds(edtAllNum->text(), edtPerNum->text());
    lblMsg->setText(rounds.message);
    lblPrizeTimes->setText(rounds.description);
}

// Returns the form to a blank tier: counts at 1, no picture selected or remembered, an empty
// preview, and the groups read again with the scope parsed from empty text. The id and the save
// caption are left to SetAddMode.
void TfrmPrizeEdit::ResetEditor()
{
    edtTitle->clear();
    edtPrizeTitle->clear();
    edtAllNum->setText(QStringLiteral("1"));
    edtPerNum->setText(QStringLiteral("1"));
    cbbPicName->setCurrentIndex(-1);
    m_pictureChoice.clear();
    imgPrize->Clear();
    FillScopeGroups(QString());
}

// Lists the groups that exist, then adds every group the stored scope names that no longer exists.
// Example: the scope names A and C while A and B exist, so the list is A, B, C with A and C
// checked. C can then be unchecked and saved away.
void TfrmPrizeEdit::FillScopeGroups(const QString& storedScope)
{
    const Groups::Scope scope = Groups::ParseScope(storedScope);
    QStringList groups = ExistingGroups();
    for (const QString& named : scope.groups) {
        if (!groups.contains(named))
            groups << named; // nobody holds it now: it stays visible, and can be unchecked
    }
    lstScopeGroups->clear();
    for (const QString& group : groups) {
        auto* item = new QListWidgetItem(group, lstScopeGroups);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(scope.groups.contains(group) ? Qt::Checked : Qt::Unchecked);
    }
    // With no groups to show, a single placeholder line with no flags is added. It cannot be
    // checked or selected, and ChosenScope skips it.
    if (groups.isEmpty()) {
        auto* none = new QListWidgetItem(QStringLiteral("名单中还没有组别（在【设置名单】中设置）"), lstScopeGroups);
        none->setFlags(Qt::NoItemFlags);
    }
    // Any kind other than Only or Except maps to index 0, 全部.
    cbbScope->setCurrentIndex(scope.kind == Groups::Scope::Kind::Only     ? 1
                              : scope.kind == Groups::Scope::Kind::Except ? 2
                                                                          : 0);
    // Set here as well as in the handler, because setCurrentIndex emits currentIndexChanged only
    // when the index actually changes. Reloading a scope of the same kind would otherwise leave
    // the enabled state as it was.
    lstScopeGroups->setEnabled(cbbScope->currentIndex() != 0);
}

// Under 全部 the result is a default Groups::Scope's stored text, whatever is checked. Otherwise the
// kind comes from the combo's index and the groups are the checked items in list order.
std::optional<QString> TfrmPrizeEdit::ChosenScope()
{
    Groups::Scope scope;
    if (cbbScope->currentIndex() == 0)
        return scope.Stored();
    scope.kind = cbbScope->currentIndex() == 1 ? Groups::Scope::Kind::Only : Groups::Scope::Kind::Except;
    for (int i = 0; i < lstScopeGroups->count(); ++i) {
        // Only checkable items count, which leaves out the placeholder line.
        if (const QListWidgetItem* item = lstScopeGroups->item(i);
            (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked)
            scope.groups << item->text();
    }
    // 仅 or 除 with nothing checked stops the save. The message is shown, focus moves to the list,
    // and the result is nullopt, so btnSaveClick returns before writing anything.
    if (scope.groups.isEmpty()) {
        lblMsg->setText(QStringLiteral("请勾选参与范围的组别"));
        lstScopeGroups->setFocus();
        return std::nullopt;
    }
    return scope.Stored();
}

// Reads the fields from a row's cells: 1 id, 2 title, 3 total count, 4 count per draw, 6 prize
// name, 7 picture, 10 stored scope. A missing cell gives empty text through value().
void TfrmPrizeEdit::LoadPrizeForEdit(const QStringList& cells)
{
    const QString picture = FileInsideFolder(QString::fromUtf8(PrizePictureFolder), cells.value(7));
    // The preview is loaded only when the picture lies inside the prize folder, is a file and
    // passes the picture limits. The caption is empty because only whether a refusal exists
    // matters here. A missing or refused picture simply shows an empty box, with no message box as
    // ShowPicturePreview would give.
    const QPixmap preview =
        !picture.isEmpty() && QFileInfo(picture).isFile() &&
                PictureLimits::RefusalText(QString(), QFileInfo(picture).size(), PictureSize(picture)).isEmpty()
            ? LoadPicture(picture, imgPrize->size())
            : QPixmap();
    lblID->setText(cells.value(1));
    edtTitle->setText(cells.value(2));
    edtAllNum->setText(cells.value(3));
    edtPerNum->setText(cells.value(4));
    edtPrizeTitle->setText(cells.value(6));
    // Cleared before the lookup, so the previous tier's picture cannot stay selected.
    cbbPicName->setCurrentIndex(-1);
    SelectComboItem(cbbPicName, cells.value(7));
    // Remembers what the list actually shows after the lookup. A refused choice later falls back
    // to this.
    m_pictureChoice = cbbPicName->currentIndex() >= 0 ? cbbPicName->currentText() : QString();
    imgPrize->SetPicture(preview);
    // The scope comes last; FillScopeGroups also sets cbbScope and the list's enabled state.
    FillScopeGroups(cells.value(10));
}

// The folder's files are listed, with NoPrizePicture appended as the last entry. Nothing is
// selected afterwards, so after a refresh a save takes no picture until one is chosen again.
// m_pictureChoice keeps the earlier name.
void TfrmPrizeEdit::FillPictureList()
{
    ListFilesToCombo(PictureFolder(), cbbPicName);
    cbbPicName->addItem(NoPrizePicture);
    cbbPicName->setCurrentIndex(-1);
}

void TfrmPrizeEdit::ShowPicturePreview(const QString& choice)
{
    const QString picture = FileInsideFolder(QString::fromUtf8(PrizePictureFolder), choice);
    // A choice that resolves to no file is taken as it is, with an empty preview. Only a file that
    // exists is held to the limits.
    if (picture.isEmpty() || !QFileInfo(picture).isFile()) {
        m_pictureChoice = choice;
        imgPrize->Clear();
        return;
    }
    if (const QString refusal =
            PictureLimits::RefusalText(QStringLiteral("奖品图片"), QFileInfo(picture).size(), PictureSize(picture));
        !refusal.isEmpty()) {
        // Cleared first, so the list shows nothing rather than the refused picture when the
        // earlier choice is no longer listed. m_pictureChoice is left unchanged.
        cbbPicName->setCurrentIndex(-1);
        SelectComboItem(cbbPicName, m_pictureChoice);
        ShowError(refusal);
        return;
    }
    m_pictureChoice = choice;
    // The preview box stretches its picture: a photo of 8,000 pixels is read at the box's size.
    imgPrize->SetPicture(LoadPicture(picture, imgPrize->size()));
}

// The steps run in order: field validation, then the scope, then the write. Each failure puts its
// text on the message line and returns with the form kept as typed.
void TfrmPrizeEdit::btnSaveClick()
{
    const PrizeFields fields{edtTitle->text(),
                             edtAllNum->text(),
                             edtPerNum->text(),
                             edtPrizeTitle->text(),
                             cbbPicName->currentIndex() >= 0 ? cbbPicName->currentText() : QString(),
                             btnSave->text() == u"增加" ? QString() : lblID->text()};
    const auto checked = ValidatePrizeInput(fields);
    if (const auto* failure = std::get_if<PrizeInputFailure>(&checked)) {
        lblMsg->setText(failure->message);
        // Focus goes to the field the failure names. Any field other than the title or the total
        // count goes to edtPerNum.
        QLineEdit* focus = failure->focus == PrizeField::Title    ? edtTitle
                           : failure->focus == PrizeField::AllNum ? edtAllNum
                                                                  : edtPerNum;
        focus->setFocus();
        return;
    }
    const PrizeInput& input = std::get<PrizeInput>(checked);
    const std::optional<QString> scope = ChosenScope();
    if (!scope)
        return;
    // In add mode a success resets the form and leaves the dialog open with the message, ready for
    // the next tier. input.sort is passed only on insert.
    if (btnSave->text() == u"增加") {
        if (InsertPrize(input.title, input.allNum, input.perNum, input.prizeTitle, input.picName, input.sort,
                        SqlLiteral(*scope))) {
            // The success text is set after ResetEditor, because resetting the counts can rewrite
            // lblMsg through edtAllNumChange.
            ResetEditor();
            lblMsg->setText(QStringLiteral("新增成功！"));
            if (m_changes)
                m_changes->Notify(DataChange::Prizes);
        } else {
            lblMsg->setText(QStringLiteral("新增失败！"));
        }
        return;
    }
    // In edit mode a success closes the dialog with accept after the notice. A failure keeps the
    // dialog open with the fields as typed.
    if (UpdatePrize(input.id, input.title, input.allNum, input.perNum, input.prizeTitle, input.picName,
                    SqlLiteral(*scope))) {
        lblMsg->setText(QStringLiteral("修改成功！"));
        ResetEditor();
        if (m_changes)
            m_changes->Notify(DataChange::Prizes);
        accept();
    } else {
        lblMsg->setText(QStringLiteral("修改失败！"));
    }
}

// Every close passes through here: save's accept, the cancel button, Escape and closing the
// window. The reset runs inside RunHandler, so an error while clearing is reported there and the
// dialog still closes.
void TfrmPrizeEdit::done(int result)
{
    RunHandler([this] { ResetEditor(); });
    QDialog::done(result);
}

// Focus goes to the title only on the first showing; later showings keep the focus handling they
// already have.
void TfrmPrizeEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        edtTitle->setFocus();
    }
}
