/*
 * Collects the numbers guests wrote on cards, one row per guest, as the input for the draw's
 * HallAnswer. The fresh flag changes the title and help text, lowers the minimum number of guests
 * from three to one and adds a skip button. Every accept goes through the overridden accept:
 * ReadCards checks the rows, a problem is shown in the red label and the dialog stays open, and
 * valid cards are stored with the skip flag false. Skip stores an empty card list with the flag
 * true.
 */
#include "draw/ui/ufrmHallNumbers.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFrmHallNumbers::TFrmHallNumbers(QWidget* parent, bool fresh) : QDialog(parent), m_fresh(fresh)
{
    setObjectName(QStringLiteral("frmHallNumbers"));
    setWindowTitle(fresh ? QStringLiteral("补抽前现场报数") : QStringLiteral("输入现场数字"));
    auto* layout = new QVBoxLayout(this);
    auto* help = new QLabel(
        fresh ? QStringLiteral("弃奖、重新开始或名单、奖项变更之后，下一轮之前请现场报一个数：由来宾写在卡片上，"
                               "亮出后输入。不报数也可以继续抽，但记录会写明“此次补抽操作员可预知”。")
              : QStringLiteral("请 3 至 5 位来宾（如公证员、工会代表、嘉宾）各在卡片上写一个或几个数（每个最多 6 位），"
                               "同时亮出卡片，再按报数的顺序每人一行输入。输入之后中奖结果就已确定。"),
        this);
    help->setWordWrap(true);
    layout->addWidget(help);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("报数人"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("卡片上的数字（用空格隔开）"), this), 0, 2);
    // Only digits, spaces and the ASCII, full-width and ideographic commas can be typed. How the
    // numbers are split and how long each may be is decided by PublicSeed::ParseNumbers.
    static const QRegularExpression typed(QStringLiteral("[0-9 ,，、]*"));
    for (int row = 0; row < Rows; ++row) {
        grid->addWidget(new QLabel(QString::number(row + 1), this), row + 1, 0);
        edtBy[row] = new QLineEdit(this);
        edtBy[row]->setObjectName(QStringLiteral("edtBy%1").arg(row + 1));
        edtBy[row]->setMaxLength(40);
        edtBy[row]->setPlaceholderText(row == 0 ? QStringLiteral("公证员 张三") : QString());
        edtNumbers[row] = new QLineEdit(this);
        edtNumbers[row]->setObjectName(QStringLiteral("edtNumbers%1").arg(row + 1));
        edtNumbers[row]->setValidator(new QRegularExpressionValidator(typed, edtNumbers[row]));
        edtNumbers[row]->setPlaceholderText(row == 0 ? QStringLiteral("3 17 42") : QString());
        grid->addWidget(edtBy[row], row + 1, 1);
        grid->addWidget(edtNumbers[row], row + 1, 2);
    }
    layout->addLayout(grid);
    lblProblem = new QLabel(this);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setStyleSheet(QStringLiteral("color: #b3261e"));
    layout->addWidget(lblProblem);
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // A stray Enter must not take half-typed numbers: only a click or the button's own key accepts.
    btnOK->setAutoDefault(false);
    if (fresh) {
        btnSkip = buttons->addButton(QStringLiteral("不报数，直接补抽"), QDialogButtonBox::ActionRole);
        btnSkip->setObjectName(QStringLiteral("btnSkip"));
        btnSkip->setAutoDefault(false);
        connect(btnSkip, &QPushButton::clicked, this, [this] {
            // Skipping bypasses ReadCards entirely, so anything already typed in the rows is
            // ignored.
            m_answer = HallAnswer{{}, true};
            QDialog::accept();
        });
    }
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    // The button box's accepted signal goes to the overridden accept, so clicking OK always
    // validates first.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmHallNumbers::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmHallNumbers::reject);
    layout->addWidget(buttons);
}

std::optional<QList<PublicSeed::Card>> TFrmHallNumbers::ReadCards(QString& problem) const
{
    QList<PublicSeed::Card> cards;
    // Rows where both fields are blank after trimming are skipped wherever they are, so filling
    // rows 1 and 3 gives two cards in that order.
    for (int row = 0; row < Rows; ++row) {
        const QString by = edtBy[row]->text().trimmed();
        const QString typed = edtNumbers[row]->text().trimmed();
        if (by.isEmpty() && typed.isEmpty())
            continue;
        const std::optional<QStringList> numbers = PublicSeed::ParseNumbers(typed);
        // The numbers are checked before the name, so a row wrong in both ways reports its
        // numbers.
        if (!numbers) {
            problem = QStringLiteral("第 %1 行的数字无效：每个数是 1 至 6 位数字，用空格隔开。").arg(row + 1);
            return std::nullopt;
        }
        if (by.isEmpty()) {
            problem = QStringLiteral("请填写第 %1 行的报数人。").arg(row + 1);
            return std::nullopt;
        }
        cards.append({by, *numbers});
    }
    // The most is Rows (5) by construction. For example, two filled rows without fresh fail with
    // the message saying there are only 2.
    const int least = m_fresh ? 1 : 3;
    if (cards.size() < least) {
        problem = m_fresh ? QStringLiteral("请输入至少一位来宾报的数。")
                          : QStringLiteral("请输入 3 至 5 位来宾报的数，现在只有 %1 位。").arg(cards.size());
        return std::nullopt;
    }
    return cards;
}

void TFrmHallNumbers::accept()
{
    QString problem;
    const std::optional<QList<PublicSeed::Card>> cards = ReadCards(problem);
    // The dialog stays open and keeps what was typed; only the problem label changes.
    if (!cards) {
        lblProblem->setText(problem);
        return;
    }
    m_answer = HallAnswer{*cards, false};
    QDialog::accept();
}
