#include "participants/ui/ufrmImportColumn.h"

#include "app/ui/Controls.h"
#include "app/ui/ToolWindow.h"
#include "app/ui/Wiring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A column as a spreadsheet names it: A to Z, then AA, AB, ...
QString ColumnLetters(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace

TfrmImportColumn::TfrmImportColumn(const ListRows& rows, const QString& fileName, QWidget* parent)
    : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("TfrmImportColumn"));
    setWindowTitle(QStringLiteral("选择姓名所在的列"));
    CreateControls(fileName);
    CreateLayout();
    FillPreview();
    ConnectHandlers();
    ShowChoice();
}

void TfrmImportColumn::CreateControls(const QString& fileName)
{
    lblFile = NamedLabel(
        this, "lblFile",
        m_rows.size() > PreviewRows
            ? QStringLiteral("文件：%1，共 %2 行（下面是前 %3 行）").arg(fileName).arg(m_rows.size()).arg(PreviewRows)
            : QStringLiteral("文件：%1，共 %2 行").arg(fileName).arg(m_rows.size()));
    lblFile->setWordWrap(true);
    cbbColumn = NamedList(this, "cbbColumn");
    const QStringList first = m_rows.value(0);
    for (int column = 0; column < std::min(ColumnCount(m_rows), MaxColumns); ++column) {
        const QString title = first.value(column).simplified();
        cbbColumn->addItem(title.isEmpty() ? ColumnLetters(column)
                                           : QStringLiteral("%1（%2）").arg(ColumnLetters(column), title.left(40)));
    }
    cbbColumn->setCurrentIndex(std::min(NameColumn(m_rows), cbbColumn->count() - 1));
    chkHeader = new QCheckBox(QStringLiteral("第一行是标题"), this);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    chkHeader->setChecked(FirstRowIsHeader(m_rows));
    tblPreview = new QTableWidget(this);
    tblPreview->setObjectName(QStringLiteral("tblPreview"));
    tblPreview->setAccessibleName(QStringLiteral("文件预览"));
    tblPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPreview->setSelectionBehavior(QAbstractItemView::SelectColumns);
    tblPreview->setSelectionMode(QAbstractItemView::SingleSelection);
    lblCount = NamedLabel(this, "lblCount");
    const OkCancelButtons buttons =
        CreateOkCancel(this, "btnOK", QStringLiteral("确定"), "btnCancel", QStringLiteral("取消"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
}

void TfrmImportColumn::CreateLayout()
{
    auto* choice = new QHBoxLayout;
    auto* columnCaption = new QLabel(QStringLiteral("姓名所在列:"), this);
    CaptionFor(columnCaption, cbbColumn);
    choice->addWidget(columnCaption);
    choice->addWidget(cbbColumn, 1);
    choice->addSpacing(16);
    choice->addWidget(chkHeader);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblCount, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFile);
    layout->addLayout(choice);
    layout->addWidget(tblPreview, 1);
    layout->addLayout(buttons);
    resize(640, 480);
}

void TfrmImportColumn::ConnectHandlers()
{
    OnEvent(cbbColumn, &QComboBox::currentIndexChanged, this, &TfrmImportColumn::ShowChoice);
    OnEvent(chkHeader, &QCheckBox::toggled, this, &TfrmImportColumn::ShowChoice);
    OnEvent(tblPreview->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { cbbColumn->setCurrentIndex(column); });
    OnEvent(tblPreview, &QTableWidget::cellClicked, this,
            [this](int, int column) { cbbColumn->setCurrentIndex(column); });
    OnEvent(btnOK, &QPushButton::clicked, this, &QDialog::accept);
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
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            tblPreview->setItem(row, column, new QTableWidgetItem(m_rows[row].value(column).simplified()));
    }
    tblPreview->resizeColumnsToContents();
}

void TfrmImportColumn::ShowChoice()
{
    tblPreview->selectColumn(Column());
    // The title row is shown struck through when it is left out.
    for (int column = 0; column < tblPreview->columnCount() && tblPreview->rowCount() > 0; ++column) {
        QTableWidgetItem* item = tblPreview->item(0, column);
        QFont font = item->font();
        font.setStrikeOut(SkipFirstRow());
        item->setFont(font);
    }
    const qsizetype names = m_rows.size() - (SkipFirstRow() ? 1 : 0);
    lblCount->setText(
        QStringLiteral("将导入 %1 列的 %2 行").arg(ColumnLetters(Column())).arg(std::max<qsizetype>(names, 0)));
}

int TfrmImportColumn::Column() const
{
    return std::max(cbbColumn->currentIndex(), 0);
}

bool TfrmImportColumn::SkipFirstRow() const
{
    return chkHeader->isChecked();
}
