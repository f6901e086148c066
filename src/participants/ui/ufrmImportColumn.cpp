/*
 * A dialog where the operator picks which columns of an already read list file make up the
 * imported names, with a sheet picker, an optional groups column, a title-row box, a hidden-rows
 * box and a preview grid. SelectSheet puts the chosen sheet's rows, minus the title rows above the
 * header, into m_rows and m_notes, and every other step reads only those. After the sheet or
 * encoding changes, the same steps run in turn: file line, column list, preview, notes, then
 * ShowChoice. ShowChoice tints the picked columns, counts the lines that would be imported and
 * flags repeated names. m_picked keeps the ticked columns in the order they were ticked.
 */
#include "participants/ui/ufrmImportColumn.h"

#include "app/UserInterface.h"
#include "app/ui/BackgroundWork.h"
#include "app/ui/Controls.h"
#include "app/ui/RunGuard.h"
#include "app/ui/Wiring.h"
#include "participants/NameImport.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A column as a spreadsheet names it: A to Z, then AA, AB, ...
QString ColumnLetters(int column)
{
    QString letters;
    // Bijective base 26, with no zero digit: column 0 gives n=1, which is A. Column 25 gives n=26,
    // which is Z. Column 26 gives n=27, whose last letter is (26)%26 = A; then n=(26)/26=1 adds
    // another A, making AA. Column 27 becomes AB.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace

// The sheets are taken by value and moved in. reread may be empty, and then no encoding choice is
// offered.
TfrmImportColumn::TfrmImportColumn(QList<ListSheet> sheets, int chosen, const QString& fileName,
                                   const TextDecision& decision, Reread reread, QWidget* parent)
    : QDialog(parent), m_fileName(fileName), m_decision(decision), m_reread(std::move(reread)),
      m_sheets(std::move(sheets))
{
    // SelectSheet must run before CreateControls, because ShowFileLine and the sheet box read
    // m_rows and m_sheetIndex. The clamp turns an out-of-range choice into a valid index: 5 with
    // three sheets gives 2, and -1 gives 0.
    SelectSheet(std::clamp(chosen, 0, static_cast<int>(m_sheets.size()) - 1));
    setObjectName(QStringLiteral("TfrmImportColumn"));
    setWindowTitle(QStringLiteral("选择姓名所在的列"));
    CreateControls();
    CreateLayout();
    // FillPreview must come before ShowChoice, which reads every preview item. ShowNotes must come
    // before ShowChoice too, since it decides whether the hidden-rows box is shown.
    FillColumns();
    FillPreview();
    ConnectHandlers();
    ShowNotes();
    ShowChoice();
}

// What the rows do not show by themselves: hidden rows (offered to be ticked in), formulas without a
// result, lines with characters the encoding could not read (found again after every read).
void TfrmImportColumn::ShowNotes()
{
    // The lost-character lines are found again from m_rows each time, so after a re-read they
    // match the new rows. Their indexes count from the first row of m_rows, not of the file.
    m_notes.linesWithLostCharacters.clear();
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (std::any_of(m_rows[row].cbegin(), m_rows[row].cend(),
                        [](const QString& cell) { return cell.contains(QChar::ReplacementCharacter); }))
            m_notes.linesWithLostCharacters.append(row);
    }
    // The box is offered only when the sheet has hidden rows, and its text gives how many there
    // are.
    chkHidden->setVisible(!m_notes.hiddenRows.isEmpty());
    if (!m_notes.hiddenRows.isEmpty())
        chkHidden->setText(QStringLiteral("包括 %1 个隐藏的行").arg(m_notes.hiddenRows.size()));
    lblNotes->setText(ListFileNotesText(m_notes, m_firstRowNumber));
}

void TfrmImportColumn::SelectSheet(int index)
{
    // Only data changes here, no controls, so this is safe to call before they exist. For example,
    // two title rows mean m_rows starts at the file's third row and m_firstRowNumber is 3. The
    // notes are shifted by the same count.
    m_sheetIndex = index;
    const ListSheet& sheet = m_sheets[index];
    const qsizetype titleRows = TitleRowsAboveHeader(sheet.rows);
    m_rows = sheet.rows.mid(titleRows);
    m_notes = sheet.notes.From(titleRows);
    m_firstRowNumber = titleRows + 1;
}

void TfrmImportColumn::cbbSheetChange(int index)
{
    // activated also fires when the operator reselects the current sheet; that case, and any
    // out-of-range index, changes nothing.
    if (index < 0 || index >= m_sheets.size() || index == m_sheetIndex)
        return;
    SelectSheet(index);
    ShowFileLine();
    FillColumns();
    FillPreview();
    ShowNotes();
    ShowChoice();
}

ListRows TfrmImportColumn::Rows() const
{
    // With the box unticked, hidden rows are left out. Their indexes come from notes shifted by
    // the same title-row count as m_rows, so both count rows alike.
    return chkHidden->isChecked() ? m_rows : WithoutRows(m_rows, m_notes.hiddenRows);
}

void TfrmImportColumn::CreateControls()
{
    lblFile = NamedLabel(this, "lblFile");
    lblFile->setWordWrap(true);
    // This is called as soon as the label exists, which relies on SelectSheet having already
    // filled m_rows.
    ShowFileLine();
    cbbSheet = NamedList(this, "cbbSheet");
    for (const ListSheet& sheet : m_sheets)
        cbbSheet->addItem(sheet.hidden ? sheet.name + QStringLiteral("（隐藏）") : sheet.name);
    cbbSheet->setCurrentIndex(m_sheetIndex);
    // The sheet picker is shown only for a workbook with more than one sheet.
    cbbSheet->setVisible(m_sheets.size() > 1);
    cbbEncoding = NamedList(this, "cbbEncoding");
    cbbEncoding->addItems(TextEncodingNames());
    // The encoding list appears only when a reread callback was given, since nothing else can read
    // the file again.
    cbbEncoding->setVisible(static_cast<bool>(m_reread));
    lstColumns = new QListWidget(this);
    lstColumns->setObjectName(QStringLiteral("lstColumns"));
    cbbGroups = new QComboBox(this);
    cbbGroups->setObjectName(QStringLiteral("cbbGroups"));
    cbbGroups->setToolTip(QStringLiteral("这一列是每个人的组别（多个组别用分号隔开），用于设置奖项的参与范围"));
    chkHeader = new QCheckBox(QStringLiteral("第一行是标题"), this);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    tblPreview = new QTableWidget(this);
    tblPreview->setObjectName(QStringLiteral("tblPreview"));
    tblPreview->setAccessibleName(QStringLiteral("文件预览"));
    tblPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPreview->setSelectionMode(QAbstractItemView::NoSelection);
    tblPreview->horizontalHeader()->setToolTip(QStringLiteral("点击列标题可以勾选或取消这一列"));
    lblCount = NamedLabel(this, "lblCount");
    lblCount->setWordWrap(true);
    lblRepeat = MessageLine(this, "lblRepeat");
    chkHidden = new QCheckBox(QStringLiteral("包括隐藏的行"), this);
    chkHidden->setObjectName(QStringLiteral("chkHidden"));
    lblNotes = MessageLine(this, "lblNotes");
    lblNotes->setWordWrap(true);
    const OkCancelButtons buttons =
        CreateOkCancel(this, "btnOK", QStringLiteral("确定"), "btnCancel", QStringLiteral("取消"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
}

void TfrmImportColumn::ShowFileLine()
{
    // The sheet name is added only when there is more than one sheet to choose from. The encoding
    // is added only when the decision names one.
    const QString sheet =
        m_sheets.size() > 1 ? QStringLiteral("（工作表“%1”）").arg(m_sheets[m_sheetIndex].name) : QString();
    const QString file = m_fileName + sheet;
    lblFile->setText(
        (m_rows.size() > PreviewRows
             ? QStringLiteral("文件：%1，共 %2 行（下面是前 %3 行）").arg(file).arg(m_rows.size()).arg(PreviewRows)
             : QStringLiteral("文件：%1，共 %2 行").arg(file).arg(m_rows.size())) +
        (m_decision.encoding.isEmpty() ? QString() : QStringLiteral("，编码：") + TextDecisionText(m_decision)));
}

// The columns offered, the one of the names ticked; the title row as the file's first row suggests.
void TfrmImportColumn::FillColumns()
{
    // Blocked so that clearing and re-ticking items does not reach lstColumnsItemChanged while the
    // list is half built; m_picked is set by hand below instead.
    const QSignalBlocker quiet(lstColumns);
    lstColumns->clear();
    const QStringList first = m_rows.value(0);
    // The list is capped at MaxColumns, the same cap FillPreview uses. This keeps list row i and
    // preview column i the same column.
    const int columns = std::min(ColumnCount(m_rows), MaxColumns);
    // With no columns at all, this gives min(x, -1) = -1, so no item is ticked and m_picked stays
    // empty.
    const int nameColumn = std::min(NameColumn(m_rows), columns - 1);
    for (int column = 0; column < columns; ++column) {
        // Row 0 supplies the titles whether or not it is a header, for example B（姓名）. Long titles
        // are cut to 40 characters.
        const QString title = first.value(column).simplified();
        auto* item =
            new QListWidgetItem(title.isEmpty() ? ColumnLetters(column)
                                                : QStringLiteral("%1（%2）").arg(ColumnLetters(column), title.left(40)),
                                lstColumns);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(column == nameColumn ? Qt::Checked : Qt::Unchecked);
    }
    m_picked.clear();
    if (nameColumn >= 0)
        m_picked = {nameColumn};
    {
        const QSignalBlocker quietGroups(cbbGroups);
        cbbGroups->clear();
        // Item 0 means no groups column, so column c sits at index c+1. A groups column of 2
        // selects index 3, and GroupsColumn turns that back into 2.
        cbbGroups->addItem(QStringLiteral("无"));
        for (int column = 0; column < columns; ++column)
            cbbGroups->addItem(lstColumns->item(column)->text());
        const int groupsColumn = GroupsColumnOf(m_rows);
        cbbGroups->setCurrentIndex(groupsColumn >= 0 && groupsColumn < columns ? groupsColumn + 1 : 0);
    }
    const QSignalBlocker quietHeader(chkHeader);
    // Blocked so the toggle does not call ShowChoice before the preview is rebuilt.
    chkHeader->setChecked(FirstRowIsHeader(m_rows));
}

void TfrmImportColumn::cbbEncodingChange(int index)
{
    if (!m_reread)
        return;
    TextDecision decision;
    ListRows rows;
    {
        // Nothing here can be chosen again until the file is read anew.
        const DisabledWhileRunning encodings(cbbEncoding);
        const DisabledWhileRunning columns(lstColumns);
        const DisabledWhileRunning header(chkHeader);
        const DisabledWhileRunning ok(btnOK);
        // The item index is cast to TextEncoding, which relies on TextEncodingNames listing the
        // encodings in that enum's order. The reread fills decision and returns the rows, but both
        // are applied only after the guards end.
        rows = RunInBackground([&] { return m_reread(static_cast<TextEncoding>(index), decision); });
    }
    // Only the current sheet's rows are replaced. SelectSheet then finds the title rows in the new
    // text again.
    m_sheets[m_sheetIndex].rows = std::move(rows);
    SelectSheet(m_sheetIndex);
    m_decision = decision;
    ShowFileLine();
    FillColumns();
    FillPreview();
    ShowNotes();
    ShowChoice();
}

void TfrmImportColumn::CreateLayout()
{
    auto* columnCaption = new QLabel(QStringLiteral("要导入的列（按勾选的顺序组成名字）:"), this);
    columnCaption->setWordWrap(true);
    CaptionFor(columnCaption, lstColumns);
    auto* left = new QVBoxLayout;
    left->addWidget(columnCaption);
    left->addWidget(lstColumns, 1);
    auto* groupsCaption = new QLabel(QStringLiteral("组别列:"), this);
    CaptionFor(groupsCaption, cbbGroups);
    auto* groupsRow = new QHBoxLayout;
    groupsRow->addWidget(groupsCaption);
    groupsRow->addWidget(cbbGroups, 1);
    left->addLayout(groupsRow);
    left->addWidget(chkHeader);
    left->addWidget(chkHidden);
    auto* encodingCaption = new QLabel(QStringLiteral("文件编码:"), this);
    CaptionFor(encodingCaption, cbbEncoding);
    encodingCaption->setVisible(static_cast<bool>(m_reread));
    auto* encoding = new QHBoxLayout;
    encoding->addWidget(encodingCaption);
    encoding->addWidget(cbbEncoding, 1);
    // Both rows are inserted at position 0, the sheet row last, so the sheet picker ends up above
    // the encoding row, which sits above the column caption.
    left->insertLayout(0, encoding);
    auto* sheetCaption = new QLabel(QStringLiteral("工作表:"), this);
    CaptionFor(sheetCaption, cbbSheet);
    sheetCaption->setVisible(m_sheets.size() > 1);
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(sheetCaption);
    sheetRow->addWidget(cbbSheet, 1);
    left->insertLayout(0, sheetRow);
    auto* middle = new QHBoxLayout;
    auto* leftPanel = new QWidget(this);
    leftPanel->setLayout(left);
    // The left panel has a fixed width, and the preview takes the rest through its stretch factor.
    leftPanel->setFixedWidth(200);
    left->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(leftPanel);
    middle->addWidget(tblPreview, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblCount, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFile);
    layout->addLayout(middle, 1);
    layout->addWidget(lblNotes);
    layout->addWidget(lblRepeat);
    layout->addLayout(buttons);
    resize(760, 500);
}

void TfrmImportColumn::ConnectHandlers()
{
    // activated fires only on a user choice, so the setCurrentIndex calls in CreateControls and
    // FillColumns run no handlers.
    OnEvent(cbbEncoding, &QComboBox::activated, this, &TfrmImportColumn::cbbEncodingChange);
    OnEvent(cbbSheet, &QComboBox::activated, this, &TfrmImportColumn::cbbSheetChange);
    OnEvent(lstColumns, &QListWidget::itemChanged, this, &TfrmImportColumn::lstColumnsItemChanged);
    OnEvent(chkHeader, &QCheckBox::toggled, this, &TfrmImportColumn::ShowChoice);
    OnEvent(cbbGroups, &QComboBox::activated, this, &TfrmImportColumn::ShowChoice);
    OnEvent(chkHidden, &QCheckBox::toggled, this, &TfrmImportColumn::ShowChoice);
    // Clicking a header only flips the list item. The list's itemChanged then updates m_picked, so
    // picks change in one place only.
    OnEvent(tblPreview->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmImportColumn::ToggleColumn);
    OnEvent(btnOK, &QPushButton::clicked, this, &TfrmImportColumn::btnOKClick);
    OnEvent(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmImportColumn::FillPreview()
{
    const int columns = std::min(ColumnCount(m_rows), MaxColumns);
    const int rows = static_cast<int>(std::min<qsizetype>(m_rows.size(), PreviewRows));
    tblPreview->setColumnCount(columns);
    tblPreview->setRowCount(rows);
    QStringList letters;
    for (int column = 0; column < columns; ++column)
        letters << ColumnLetters(column);
    tblPreview->setHorizontalHeaderLabels(letters);
    // Every shown cell gets an item, even an empty one; ShowChoice uses the items without checking
    // for null. Cells are shown with their whitespace collapsed.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            tblPreview->setItem(row, column, new QTableWidgetItem(m_rows[row].value(column).simplified()));
    }
    tblPreview->resizeColumnsToContents();
}

void TfrmImportColumn::lstColumnsItemChanged(QListWidgetItem* item)
{
    // The list row is the column number, because FillColumns adds one item per column in order.
    const int column = lstColumns->row(item);
    if (item->checkState() == Qt::Checked) {
        // Appending keeps the tick order, and the check skips a column already listed. Unticking
        // removes the column wherever it sits.
        if (!m_picked.contains(column))
            m_picked.append(column);
    } else {
        m_picked.removeAll(column);
    }
    ShowChoice();
}

void TfrmImportColumn::ToggleColumn(int column)
{
    // A column the list lacks gives null, and then nothing happens.
    if (QListWidgetItem* item = lstColumns->item(column))
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TfrmImportColumn::ShowChoice()
{
    // The picked columns are tinted; the title row is struck through when it is left out.
    const QBrush picked(QColor(255, 236, 179));
    for (int row = 0; row < tblPreview->rowCount(); ++row) {
        for (int column = 0; column < tblPreview->columnCount(); ++column) {
            QTableWidgetItem* item = tblPreview->item(row, column);
            item->setBackground(m_picked.contains(column) ? picked : QBrush());
            QFont font = item->font();
            // Only row 0 is struck through, and only while the first row is treated as a title.
            font.setStrikeOut(row == 0 && SkipFirstRow());
            item->setFont(font);
        }
    }
    btnOK->setEnabled(!m_picked.isEmpty());
    // With nothing picked, the repeated names are cleared too, so btnOKClick never warns about a
    // stale choice.
    if (m_picked.isEmpty()) {
        lblCount->setText(QStringLiteral("请至少勾选一列"));
        m_repeated.clear();
        lblRepeat->clear();
        return;
    }
    QStringList letters;
    for (const int column : m_picked)
        letters << ColumnLetters(column);
    // The lines are built from Rows(), so hidden rows count only when ticked in. The title row and
    // the groups column are applied as currently chosen.
    const QStringList lines = SplitImportLines(ListColumnsText(Rows(), m_picked, SkipFirstRow(), GroupsColumn()));
    const QString example = lines.value(0);
    // The columns are listed in pick order: ticking B and then A reads B + A. The example line is
    // shown only for several columns or a groups column.
    lblCount->setText(
        QStringLiteral("将导入 %1 列的 %2 行").arg(letters.join(QStringLiteral(" + "))).arg(lines.size()) +
        ((m_picked.size() > 1 || GroupsColumn() >= 0) && !example.isEmpty() ? QStringLiteral("，例如：") + example
                                                                            : QString()));
    m_repeated = RepeatedNames(lines);
    lblRepeat->setText(m_repeated.isEmpty() ? QString() : RepeatedNamesWarning(m_repeated));
}

void TfrmImportColumn::btnOKClick()
{
    if (m_picked.isEmpty())
        return;
    // Repeated names need a yes to go on. A no keeps the dialog open with the same choice.
    if (!m_repeated.isEmpty() &&
        !AskYesNo(RepeatedNamesWarning(m_repeated) + QStringLiteral("。\n\n是否仍然导入所选的列？")))
        return;
    accept();
}

int TfrmImportColumn::GroupsColumn() const
{
    // Index 0, meaning none, gives -1.
    return cbbGroups->currentIndex() - 1;
}

bool TfrmImportColumn::SkipFirstRow() const
{
    return chkHeader->isChecked();
}
