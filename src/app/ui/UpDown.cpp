/*
 * Builds a pair of small arrow buttons stacked without gaps for a line edit. Each click goes
 * through StepBy, as does each Up or Down key once EnableArrowKeys has installed the event filter.
 * StepBy reads the edit's text as a number, adds the step, clamps the sum to the range and writes
 * it back. The buttons auto-repeat while held and never take focus, so the caret stays in the edit
 * box.
 */
#include "app/ui/UpDown.h"

#include "app/TextHelper.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TUpDown::TUpDown(QLineEdit* associate, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_associate(associate), m_minimum(minimum), m_maximum(maximum)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const bool up : {true, false}) {
        auto* button = new QToolButton(this);
        button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 11);
        // The lambda captures the direction, so one loop wires both buttons: +1 for up, -1 for
        // down.
        connect(button, &QToolButton::clicked, this, [this, up] { StepBy(up ? 1 : -1); });
        layout->addWidget(button);
        (up ? m_up : m_down) = button;
    }
}

void TUpDown::showEvent(QShowEvent* event)
{
    // The field's accessible name is read at each show, so a name set after construction is still
    // used.
    m_up->setAccessibleName(QStringLiteral("增加") + m_associate->accessibleName());
    m_down->setAccessibleName(QStringLiteral("减少") + m_associate->accessibleName());
    QWidget::showEvent(event);
}

void TUpDown::EnableArrowKeys()
{
    m_associate->installEventFilter(this);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_associate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepBy(key == Qt::Key_Up ? 1 : -1);
            // Returning true stops the key from reaching the edit box itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TUpDown::StepBy(int steps)
{
    // A box that holds no number steps from the bottom of the range.
    const qint64 current = TryStrToInt(m_associate->text()).value_or(m_minimum);
    // qint64 keeps current + steps from overflowing near the int limits; e.g. text "7" in range
    // 1..7 stepped by +1 gives 8, clamped to 7.
    const qint64 next = std::clamp<qint64>(current + steps, m_minimum, m_maximum);
    m_associate->setText(QString::number(next));
}
