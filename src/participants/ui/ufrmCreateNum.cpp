#include "participants/ui/ufrmCreateNum.h"

#include "app/AppError.h"
#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "app/ui/Controls.h"
#include "app/ui/DigitsOnly.h"
#include "app/ui/RunGuard.h"
#include "app/ui/RunProgress.h"
#include "app/ui/ToolWindow.h"
#include "app/ui/UpDown.h"
#include "app/ui/Wiring.h"
#include "participants/NumberGenerator.h"
#include "participants/SlicedRun.h"
#include "store/DataChanges.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLineEdit* NumberBox(QWidget* parent, const char* name, const QString& text, int maxLength)
{
    QLineEdit* edit = NamedEdit(parent, name, text);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QLabel* RedNumber(QWidget* parent, const char* name, const QString& text)
{
    QLabel* label = NamedLabel(parent, name, text);
    label->setStyleSheet(QStringLiteral("color: red; font-size: 19px;"));
    return label;
}

} // namespace

TfrmCreateNum::TfrmCreateNum()
{
    PrepareToolWindow(this, "TfrmCreateNum", QStringLiteral("自动生成号码"), ToolWindowKind::FixedDialog);
    setModal(true);
    CreateControls();
    CreateLayout();
    ConnectHandlers();
}

TfrmCreateNum::~TfrmCreateNum()
{
    // Hiding the closing dialog takes the focus from the width box, whose handler must not run on a
    // window already half gone.
    edtFixLong->disconnect(this);
}

void TfrmCreateNum::CreateControls()
{
    grp1 = new QGroupBox(QStringLiteral("参数设置"), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    edtStartNum = NumberBox(grp1, "edtStartNum", QStringLiteral("1"), 10);
    udStartNum = new TUpDown(edtStartNum, 1, 100000, grp1);
    edtEndNum = NumberBox(grp1, "edtEndNum", QStringLiteral("100"), 10);
    udEndNum = new TUpDown(edtEndNum, 1, 100000, grp1);
    edtPrefix = NumberBox(grp1, "edtPrefix", QString(), 0);
    edtSuffix = NumberBox(grp1, "edtSuffix", QString(), 0);
    chkRemoveStr = new QCheckBox(QStringLiteral("排除包含的数字:"), grp1);
    chkRemoveStr->setObjectName(QStringLiteral("chkRemoveStr"));
    chkRemoveStr->setChecked(true);
    edtRemoveStr = NumberBox(grp1, "edtRemoveStr", QStringLiteral("4"), 0);
    edtFixLong = NumberBox(grp1, "edtFixLong", QStringLiteral("3"), 2);
    udFixLong = new TUpDown(edtFixLong, 1, MaxNumberWidth, grp1);
    lblFixLongLimit = NamedLabel(grp1, "lblFixLongLimit", QStringLiteral("（最多 %1 位）").arg(MaxNumberWidth));
    lblPreviewData = RedNumber(grp1, "lblPreviewData", QStringLiteral("001 - 100"));
    lblPreviewData->setWordWrap(true); // the two numbers at the widest take two lines
    lblSaveCount = RedNumber(grp1, "lblSaveCount", QStringLiteral("0"));
    lblRepeatCount = RedNumber(grp1, "lblRepeatCount", QStringLiteral("0"));
    lblRemoveCount = RedNumber(grp1, "lblRemoveCount", QStringLiteral("0"));
    pbRun = RunProgress::CreateBar(this, "pbRun");
    const OkCancelButtons buttons =
        CreateOkCancel(this, "btnOK", QStringLiteral("保存"), "btnCancel", QStringLiteral("取消"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
}

void TfrmCreateNum::CreateLayout()
{
    auto* grid = new QGridLayout(grp1);
    const auto withArrows = [](QLineEdit* edit, TUpDown* arrows) {
        auto* box = new QHBoxLayout;
        box->setSpacing(1);
        box->addWidget(edit);
        box->addWidget(arrows);
        return box;
    };
    // Each caption is tied to its box, so a screen reader speaks it as the box's name.
    const auto caption = [this](const char* text, QWidget* control) {
        auto* label = new QLabel(QString::fromUtf8(text), grp1);
        CaptionFor(label, control);
        return label;
    };
    grid->addWidget(caption("起始数字:", edtStartNum), 0, 0);
    grid->addLayout(withArrows(edtStartNum, udStartNum), 0, 1);
    grid->addWidget(caption("结束数字:", edtEndNum), 0, 2);
    grid->addLayout(withArrows(edtEndNum, udEndNum), 0, 3);
    grid->addWidget(caption("前缀(可选):", edtPrefix), 1, 0);
    grid->addWidget(edtPrefix, 1, 1);
    grid->addWidget(caption("后缀(可选):", edtSuffix), 1, 2);
    grid->addWidget(edtSuffix, 1, 3);
    grid->addWidget(chkRemoveStr, 2, 0);
    edtRemoveStr->setAccessibleName(QStringLiteral("排除包含的数字"));
    grid->addWidget(edtRemoveStr, 2, 1);
    grid->addWidget(caption("固定倍数(不足补0):", edtFixLong), 2, 2);
    auto* width = withArrows(edtFixLong, udFixLong);
    width->addWidget(lblFixLongLimit);
    grid->addLayout(width, 2, 3);
    grid->addWidget(caption("生成数据:", lblPreviewData), 3, 0);
    grid->addWidget(lblPreviewData, 3, 1, 1, 3);
    auto* counters = new QHBoxLayout;
    const std::pair<const char*, QLabel*> counterLabels[] = {
        {"已保存:", lblSaveCount}, {"已重复:", lblRepeatCount}, {"已排除:", lblRemoveCount}};
    for (const auto& [text, label] : counterLabels) {
        counters->addWidget(caption(text, label));
        counters->addWidget(label);
        counters->addStretch();
    }
    grid->addLayout(counters, 4, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pbRun, 1);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grp1);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(568, 299);
    CentreOnDesktop(this);

    QWidget* const order[] = {edtStartNum,  edtEndNum,  edtPrefix, edtSuffix, chkRemoveStr,
                              edtRemoveStr, edtFixLong, btnOK,     btnCancel};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TfrmCreateNum::ConnectHandlers()
{
    // Digits and backspace only in the number boxes; Up and Down step the start, end and width boxes.
    for (QLineEdit* edit : {edtStartNum, edtEndNum, edtRemoveStr, edtFixLong})
        DigitsOnly::Install(edit);
    for (TUpDown* arrows : {udStartNum, udEndNum, udFixLong})
        arrows->EnableArrowKeys();
    for (QLineEdit* edit : {edtStartNum, edtEndNum, edtPrefix, edtSuffix, edtFixLong})
        OnEvent(edit, &QLineEdit::textChanged, this, &TfrmCreateNum::UpdatePreview);
    OnEvent(edtFixLong, &QLineEdit::editingFinished, this, &TfrmCreateNum::edtFixLongExit);
    OnEvent(chkRemoveStr, &QCheckBox::toggled, this, &TfrmCreateNum::chkRemoveStrClick);
    OnEvent(btnOK, &QPushButton::clicked, this, &TfrmCreateNum::btnOKClick);
    OnEvent(btnCancel, &QPushButton::clicked, this, &TfrmCreateNum::reject);
}

void TfrmCreateNum::chkRemoveStrClick()
{
    edtRemoveStr->setEnabled(chkRemoveStr->isChecked());
}

void TfrmCreateNum::UpdatePreview()
{
    const int typedLength = static_cast<int>(edtEndNum->text().size());
    // The width box follows the end number, but never while the operator is typing in it.
    if (NumberBoxValue(edtFixLong->text()) < typedLength && !edtFixLong->hasFocus())
        edtFixLong->setText(QString::number(typedLength));
    const int width = EffectiveWidth(NumberBoxValue(edtFixLong->text()), NumberBoxValue(edtEndNum->text()));
    const QString prefix = TrimControl(edtPrefix->text());
    const QString suffix = TrimControl(edtSuffix->text());
    const QString first = FormatNumberText(NumberBoxValue(edtStartNum->text()), width, prefix, suffix);
    const QString last = FormatNumberText(NumberBoxValue(edtEndNum->text()), width, prefix, suffix);
    lblPreviewData->setText(first + QStringLiteral(" - ") + last);
}

void TfrmCreateNum::edtFixLongExit()
{
    try {
        const int used = EffectiveWidth(NumberBoxValue(edtFixLong->text()), NumberBoxValue(edtEndNum->text()));
        if (edtFixLong->text() != QString::number(used))
            edtFixLong->setText(QString::number(used));
    } catch (const AppError&) {
        // A box that holds no number yet: the preview already says why.
    }
}

void TfrmCreateNum::btnOKClick()
{
    NumberParams params;
    params.startNum = NumberBoxValue(edtStartNum->text());
    params.endNum = NumberBoxValue(edtEndNum->text());
    params.prefix = TrimControl(edtPrefix->text());
    params.suffix = TrimControl(edtSuffix->text());
    params.fixLong = NumberBoxValue(edtFixLong->text());
    params.removeEnabled = chkRemoveStr->isChecked();
    params.removeStr = TrimControl(edtRemoveStr->text());

    // A run lets pending events run between slices; a second run cannot start inside it.
    const DisabledWhileRunning running(btnOK);
    RunProgress progress(pbRun);
    // The open windows show what was stored, also after a run that stopped on a failure; each reports
    // its own failure to read it, after this run's box.
    const auto announce = [this] {
        if (m_changes)
            m_changes->Notify(DataChange::Participants);
    };

    // 取消 (or Esc, or closing the window) during the run stops it after the slice in hand.
    m_stopRun = false;
    m_running = true;
    bool stopped = false;

    // Each label keeps the previous run's value until its own counter first changes; a failed run leaves
    // the counts it reached.
    GenerateCounts shown;
    RunHandlerThen(
        [&] {
            const auto ended = qScopeGuard([this] { m_running = false; });
            const GenerateCounts counts = GenerateNumbers(
                params,
                [&](const GenerateCounts& now) {
                    if (now.saved != shown.saved)
                        lblSaveCount->setText(QString::number(now.saved));
                    if (now.repeated != shown.repeated)
                        lblRepeatCount->setText(QString::number(now.repeated));
                    if (now.removed != shown.removed)
                        lblRemoveCount->setText(QString::number(now.removed));
                    shown = now;
                    progress.Update(now.done, now.total);
                },
                [&] { progress.Waiting(WaitingForOtherRunText); }, &m_stopRun);
            lblSaveCount->setText(QString::number(counts.saved));
            lblRepeatCount->setText(QString::number(counts.repeated));
            lblRemoveCount->setText(QString::number(counts.removed));
            if (m_stopRun && counts.done < counts.total) {
                stopped = true;
                ShowInfo(GenerationStoppedText(counts.done, counts.saved));
            }
        },
        announce);
    if (stopped)
        QDialog::reject(); // what 取消 asked for, once the run has stopped
}

void TfrmCreateNum::reject()
{
    // During a run 取消 stops it; the window closes when it has.
    if (m_running) {
        m_stopRun = true;
        return;
    }
    QDialog::reject();
}
