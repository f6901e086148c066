#include "participants/ui/ufrmNameImport.h"

#include "app/UserInterface.h"
#include "app/XlsxWriter.h"
#include "app/ui/BackgroundWork.h"
#include "app/ui/Controls.h"
#include "app/ui/OperatorScreen.h"
#include "app/ui/RunGuard.h"
#include "app/ui/RunProgress.h"
#include "app/ui/ToolWindow.h"
#include "app/ui/Wiring.h"
#include "participants/ListFile.h"
#include "participants/NameImport.h"
#include "participants/SlicedRun.h"
#include "participants/ui/ufrmImportColumn.h"
#include "store/DataChanges.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A text in parts of about 16,000 characters, each ending with a whole line (the last with the text).
QString HeldListText(qsizetype lines)
{
    return QStringLiteral("文件中的名单共 %1 行，上面只显示前 %2 行；导入时导入全部 %1 行。要修改名单，请先清空。")
        .arg(lines)
        .arg(TfrmNameImport::HeldPreviewLines);
}

QStringList SplitIntoParts(QString text)
{
    constexpr qsizetype PartLength = 16 * 1024;
    QStringList parts;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = std::min(start + PartLength, text.size());
        if (end < text.size()) {
            const qsizetype lineEnd = text.indexOf(u'\n', end);
            end = lineEnd < 0 ? text.size() : lineEnd + 1;
        }
        parts.append(text.sliced(start, end - start));
        start = end;
    }
    return parts;
}

QLabel* RedLabel(QWidget* parent, const char* name, const QString& text, int pixelSize)
{
    QLabel* label = NamedLabel(parent, name, text);
    label->setStyleSheet(QStringLiteral("color: red; font-size: %1px;").arg(pixelSize));
    return label;
}

QPushButton* BigButton(QWidget* parent, const char* name, const QString& caption)
{
    QPushButton* button = NamedButton(parent, name, caption);
    button->setFixedSize(132, 33);
    return button;
}

// The text box also takes a list file dropped onto it; any other drop inserts its text as usual.
class TNameMemo : public QPlainTextEdit
{
public:
    TNameMemo(QWidget* parent, std::function<void(const QString&)> fileDropped)
        : QPlainTextEdit(parent), m_fileDropped(std::move(fileDropped))
    {
    }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return !DroppedFile(source).isEmpty() || QPlainTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        const QString path = DroppedFile(source);
        if (path.isEmpty()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        // Loaded once the drop has ended: the source of a drag waits for it, and loading may ask a question.
        QTimer::singleShot(0, this, [this, path] { RunHandler([&] { m_fileDropped(path); }); });
    }

private:
    static QString DroppedFile(const QMimeData* source)
    {
        if (!source->hasUrls() || source->urls().isEmpty() || !source->urls().front().isLocalFile())
            return QString();
        return source->urls().front().toLocalFile();
    }

    std::function<void(const QString&)> m_fileDropped;
};

} // namespace

TfrmNameImport::TfrmNameImport()
{
    PrepareToolWindow(this, "TfrmNameImport", QStringLiteral("导入名单"), ToolWindowKind::Resizable);
    CreateControls();
    CreateLayout();
    ConnectHandlers();
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_cancelRead = true; });
}

void TfrmNameImport::CreateControls()
{
    grp1 = new QGroupBox(QStringLiteral("第一步：编辑名单"), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    lbl1 = RedLabel(grp1, "lbl1",
                    QStringLiteral("注意: \r\n"
                                   "1. 把 txt 或 Excel等等 里面的名单内容复制粘贴到左下侧的输入框中；\r\n"
                                   "2. 一个参选人占一行，抽奖时是随机抽取的，非顺序滚动，可以不打乱名单；\r\n"
                                   "3. 同名同姓的参选人请务必加以区分，如：李四（财务部） 、李四（人事部）；\r\n"
                                   "4.为了抽奖滚动时整齐好看，保存名单前建议进行名单等长处理。\r\n\r\n\r\n"),
                    13);
    lbl1->setText(lbl1->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
    lbl1->setFixedHeight(94);
    lbl1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblRowCount = RedLabel(grp1, "lblRowCount", QStringLiteral("4"), 19);
    mmName = new TNameMemo(grp1, [this](const QString& path) { LoadListFile(path); });
    mmName->setObjectName(QStringLiteral("mmName"));
    mmName->setAccessibleName(QStringLiteral("名单（一行一个参选人）"));
    QFont nameFont = mmName->font();
    nameFont.setPixelSize(19);
    nameFont.setBold(true);
    mmName->setFont(nameFont);
    mmName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmName->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmName->setPlainText(QStringLiteral("张   小凡\n林惊羽\n陆   雪琪\n碧瑶"));

    grp2 = new QGroupBox(QStringLiteral("第二步：导入名单"), this);
    grp2->setObjectName(QStringLiteral("grp2"));
    grp2->setFixedWidth(185);
    lblSaveCount = RedLabel(grp2, "lblSaveCount", QStringLiteral("0"), 16);
    lblRepeatCount = RedLabel(grp2, "lblRepeatCount", QStringLiteral("0"), 16);
    lblEmptyCount = RedLabel(grp2, "lblEmptyCount", QStringLiteral("0"), 16);
    btnImport = BigButton(grp2, "btnImport", QStringLiteral("导入左侧名单"));
    btnImport->setDefault(true);
    btnClean = BigButton(grp2, "btnClean", QStringLiteral("清空左侧名单"));
    btnFromFile = NamedButton(grp1, "btnFromFile", QStringLiteral("从文件导入…"));
    btnFromFile->setToolTip(QStringLiteral("读取 txt、csv 或 Excel（xlsx）名单文件，也可以把文件拖到下面的输入框"));
    btnTemplate = NamedButton(grp1, "btnTemplate", QStringLiteral("Excel 模板…"));
    btnTemplate->setToolTip(QStringLiteral("保存一个名单模板（姓名、部门、工号、组别），填好后从文件导入"));
    pbRun = RunProgress::CreateBar(grp2, "pbRun");
    lblHeld = NamedLabel(grp1, "lblHeld");
    lblHeld->setWordWrap(true);
    lblHeld->hide();
}

void TfrmNameImport::CreateLayout()
{
    auto* count = new QHBoxLayout;
    auto* rowCaption = new QLabel(QStringLiteral("当前总行数:"), grp1);
    CaptionFor(rowCaption, lblRowCount);
    count->addWidget(rowCaption);
    count->addWidget(lblRowCount);
    count->addStretch();
    count->addWidget(btnTemplate);
    count->addWidget(btnFromFile);
    auto* pnl1 = new QVBoxLayout;
    pnl1->setContentsMargins(0, 0, 0, 0);
    pnl1->addWidget(lbl1);
    pnl1->addLayout(count);
    auto* left = new QVBoxLayout(grp1);
    left->addLayout(pnl1);
    left->addWidget(mmName, 1);
    left->addWidget(lblHeld);

    auto* counters = new QGridLayout;
    const std::pair<const char*, QLabel*> counterRows[] = {
        {"成功导入记录:", lblSaveCount}, {"排除重复记录:", lblRepeatCount}, {"排除空行记录:", lblEmptyCount}};
    for (int row = 0; row < 3; ++row) {
        auto* caption = new QLabel(QString::fromUtf8(counterRows[row].first), grp2);
        CaptionFor(caption, counterRows[row].second);
        counters->addWidget(caption, row, 0);
        counters->addWidget(counterRows[row].second, row, 1);
    }
    auto* right = new QVBoxLayout(grp2);
    right->addLayout(counters);
    right->addSpacing(16);
    right->addWidget(btnImport, 0, Qt::AlignHCenter);
    right->addWidget(btnClean, 0, Qt::AlignHCenter);
    right->addSpacing(8);
    right->addWidget(pbRun);
    right->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(grp1, 1);
    layout->addWidget(grp2);
    resize(764, 456);
    CentreOnDesktop(this);
}

void TfrmNameImport::ConnectHandlers()
{
    OnEvent(mmName, &QPlainTextEdit::textChanged, this, &TfrmNameImport::mmNameChange);
    OnEvent(btnImport, &QPushButton::clicked, this, &TfrmNameImport::btnImportClick);
    OnEvent(btnClean, &QPushButton::clicked, this, &TfrmNameImport::btnCleanClick);
    OnEvent(btnFromFile, &QPushButton::clicked, this, &TfrmNameImport::btnFromFileClick);
    OnEvent(btnTemplate, &QPushButton::clicked, this, &TfrmNameImport::btnTemplateClick);
}

// The text as pasted: QPlainTextEdit::toPlainText() would turn no-break spaces (common in text copied
// from web pages and spreadsheets) into plain spaces.
QString TfrmNameImport::PastedText() const
{
    if (!m_held.isEmpty())
        return m_held.join(QString());
    QString text = mmName->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QStringList TfrmNameImport::ImportLines() const
{
    if (m_held.isEmpty())
        return SplitImportLines(PastedText());
    // The parts end with whole lines: their lines are the list's, without the whole text made once more.
    QStringList lines;
    lines.reserve(m_heldLines);
    for (const QString& part : m_held)
        ForEachImportLine(part, [&](QStringView line) { lines.append(line.toString()); });
    return lines;
}

void TfrmNameImport::mmNameChange()
{
    if (!m_held.isEmpty())
        return; // the box shows the start of a list held beside it
    lblRowCount->setText(QString::number(CountImportLines(PastedText())));
}

void TfrmNameImport::btnCleanClick()
{
    ReleaseHeldList();
    mmName->clear();
    lblRowCount->setText(QStringLiteral("0"));
}

void TfrmNameImport::ReleaseHeldList()
{
    m_held.clear();
    m_heldLines = 0;
    lblHeld->hide();
    mmName->setReadOnly(false);
}

void TfrmNameImport::btnImportClick()
{
    // A run lets pending events run between slices; a second run cannot start inside it.
    const DisabledWhileRunning running(btnImport);
    RunProgress progress(pbRun);
    // The open windows show what was stored, also after a run that stopped on a failure; each reports
    // its own failure to read it, after this run's box.
    const auto announce = [this] {
        if (m_changes)
            m_changes->Notify(DataChange::Participants);
    };
    RunHandlerThen(
        [&] {
            ImportNames(
                ImportLines(),
                [&](const ImportCounts& counts) {
                    lblSaveCount->setText(QString::number(counts.saved));
                    lblRepeatCount->setText(QString::number(counts.repeated));
                    lblEmptyCount->setText(QString::number(counts.empty));
                    progress.Update(counts.done, counts.total);
                },
                [&] { progress.Waiting(WaitingForOtherRunText); });
        },
        announce);
}

void TfrmNameImport::btnFromFileClick()
{
    // While a file is read the button cancels the read.
    if (m_reading) {
        m_cancelRead = true;
        return;
    }
    QFileDialog dialog(this, QStringLiteral("从文件导入"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("名单文件 (*.txt *.csv *.xlsx)"));
    if (OperatorScreen::ExecBeside(dialog, this) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadListFile(dialog.selectedFiles().front());
}

void TfrmNameImport::btnTemplateClick()
{
    QFileDialog dialog(this, QStringLiteral("保存名单模板"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Excel 工作簿 (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(QStringLiteral("名单模板.xlsx"));
    if (OperatorScreen::ExecBeside(dialog, this) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().front();
    WriteListTemplateXlsx(path);
    ShowInfo(
        QStringLiteral(
            "名单模板已保存：%1\n填好姓名、部门、工号（组别可以不填，多个组别用分号隔开）后，用“从文件导入…”读取。")
            .arg(QDir::toNativeSeparators(path)));
}

void TfrmNameImport::LoadListFile(const QString& path)
{
    // The file is read on a thread of its own and its names are put in the box a part at a time, so the
    // window stays responsive; meanwhile nothing here can start another load or an import.
    if (m_reading || !btnFromFile->isEnabled() || !btnImport->isEnabled())
        return;
    const DisabledWhileRunning importing(btnImport);
    const DisabledWhileRunning cleaning(btnClean);
    mmName->setReadOnly(true);
    const auto editable = qScopeGuard([this] { mmName->setReadOnly(!m_held.isEmpty()); });

    TextDecision decision;
    QList<ListSheet> sheets;
    {
        // The file button cancels the read meanwhile; so does the program ending.
        m_reading = true;
        m_cancelRead = false;
        const QString caption = btnFromFile->text();
        btnFromFile->setText(QStringLiteral("取消读取"));
        const auto restore = qScopeGuard([this, caption] {
            btnFromFile->setText(caption);
            m_reading = false;
        });
        try {
            sheets = RunInBackground(
                [this, path, &decision] {
                    return ReadListFileSheets(path, &decision, TextEncoding::Auto, &m_cancelRead);
                },
                &m_cancelRead);
        } catch (const ReadCancelled&) {
            return; // the box keeps what it had
        }
    }
    // Empty sheets are never offered; a file with nothing at all says so.
    sheets.removeIf([](const ListSheet& sheet) { return !SheetHasCells(sheet); });
    if (sheets.isEmpty()) {
        ShowError(EmptyListFileText(path));
        return;
    }
    const int chosen = LikeliestListSheet(sheets);
    const qsizetype titleRows = TitleRowsAboveHeader(sheets[chosen].rows);
    const ListFileNotes notes = sheets[chosen].notes.From(titleRows);
    ListRows rows;
    QList<int> columns = {0};
    int groupsColumn = -1;
    bool skipFirstRow = false;
    // The picker comes for several columns or sheets, for what the rows do not show by themselves, and for
    // a text file with bytes its encoding could not read: there the operator can choose another encoding.
    if (sheets.size() > 1 || ColumnCount(sheets[chosen].rows) > 1 || decision.badBytes > 0 || notes.Any()) {
        TfrmImportColumn::Reread reread;
        if (!decision.encoding.isEmpty()) {
            reread = [path](TextEncoding encoding, TextDecision& made) { return ReadListFile(path, &made, encoding); };
        }
        TfrmImportColumn picker(std::move(sheets), chosen, QFileInfo(path).fileName(), decision, reread, this);
        if (OperatorScreen::ExecBeside(picker, this) != QDialog::Accepted)
            return;
        rows = picker.Rows();
        columns = picker.Columns();
        groupsColumn = picker.GroupsColumn();
        skipFirstRow = picker.SkipFirstRow();
    } else {
        // One sheet of one column: its rows are taken, not copied.
        rows = std::move(sheets[chosen].rows);
        rows.remove(0, titleRows);
        sheets.clear();
        // The first row is left out without a question when it is nothing but the names' title; when it
        // only looks like a title, the operator is asked.
        skipFirstRow = FirstRowIsNameTitle(rows);
        if (!skipFirstRow && FirstRowLooksLikeTitle(rows))
            skipFirstRow = AskYesNo(TitleRowQuestion(rows.front().front()));
    }
    // The rows go as soon as their text is made: a list of two million lines is not kept twice.
    FillNames(RunInBackground([&] {
        QString names = ListColumnsText(rows, columns, skipFirstRow, groupsColumn);
        rows = ListRows();
        return SplitIntoParts(std::move(names));
    }));
}

void TfrmNameImport::FillNames(QStringList parts)
{
    ReleaseHeldList();
    qsizetype lines = 0;
    for (const QString& part : parts)
        lines += CountImportLines(part);
    // A list too long for the box to hold cheaply (its document costs some 300 bytes a line) is kept beside
    // it: the box shows its start, read-only, and the import takes the whole list.
    if (lines > HoldListAboveLines) {
        QString preview;
        for (qsizetype i = 0, shown = 0; i < parts.size() && shown < HeldPreviewLines; ++i) {
            ForEachImportLine(parts[i], [&](QStringView line) {
                if (shown++ < HeldPreviewLines) {
                    preview += line;
                    preview += u'\n';
                }
            });
        }
        m_held = std::move(parts);
        m_heldLines = lines;
        {
            const QSignalBlocker quiet(mmName);
            mmName->setPlainText(preview);
            mmName->moveCursor(QTextCursor::Start);
        }
        lblHeld->setText(HeldListText(lines));
        lblHeld->show();
        lblRowCount->setText(QString::number(lines));
        return;
    }
    // One paste of 100,000 lines would hold the window for a third of a second: the text goes in by
    // parts, with the pending events run between them; each part is let go once it is in.
    constexpr qint64 EventsEveryMilliseconds = 30;
    {
        const QSignalBlocker quiet(mmName);
        QTextDocument* document = mmName->document();
        document->setUndoRedoEnabled(false);
        mmName->clear();
        QTextCursor cursor(document);
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        for (QString& part : parts) {
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(std::exchange(part, QString()));
            if (sinceEvents.elapsed() >= EventsEveryMilliseconds) {
                ProcessPendingEvents();
                sinceEvents.start();
            }
        }
        document->setUndoRedoEnabled(true);
        mmName->moveCursor(QTextCursor::Start);
    }
    lblRowCount->setText(QString::number(lines));
}
