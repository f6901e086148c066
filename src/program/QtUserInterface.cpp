/*
 * Shows the program's message boxes through QMessageBox. Each box is application-modal, stays on
 * top, is placed by OperatorScreen, shows its text as plain text and ignores keys that
 * auto-repeat. ShowBox serves the boxes with standard buttons; AskErrorChoice builds its own
 * buttons and returns the index of the one pressed.
 */
#include "program/QtUserInterface.h"

#include "app/ui/OperatorScreen.h"
#include "program/Program.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A key held down (an operator leaning on the keyboard, a presenter's clicker that sticks) repeats: its
// repeats answer no box; only a new press does.
class IgnoreHeldKeys final : public QObject
{
public:
    using QObject::QObject;

protected:
    // Both the press and the release of a repeated key are swallowed. A fresh press goes on to
    // normal handling.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            static_cast<QKeyEvent*>(event)->isAutoRepeat())
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// The box's keys, its buttons' keys among them, reach the box's filter first.
void IgnoreHeldKeysIn(QMessageBox& box)
{
    // The filter is a child of the box, so Qt destroys it together with the box.
    auto* filter = new IgnoreHeldKeys(&box);
    box.installEventFilter(filter);
    // Installed on every child widget as well, since a key reaches the focused button before the
    // box. Only children that exist now are covered, so callers run this after the buttons are
    // added.
    for (QObject* child : box.findChildren<QWidget*>())
        child->installEventFilter(filter);
}

QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    // The parent is whichever window is active. It is null when no window of the application is
    // active.
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // Plain text, so text containing markup characters is shown exactly as given.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // The boxes must be seen over the full-screen draw window, which stays on top.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    IgnoreHeldKeysIn(box);
    OperatorScreen::Place(&box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void QtUserInterface::ShowMessage(const QString& text)
{
    ShowBox(QMessageBox::NoIcon, ProgramTitle, text, QMessageBox::Ok);
}

void QtUserInterface::ShowInfo(const QString& text)
{
    ShowBox(QMessageBox::Information, QStringLiteral("完成"), text, QMessageBox::Ok);
}

void QtUserInterface::ShowError(const QString& text)
{
    ShowBox(QMessageBox::Critical, QStringLiteral("错误"), text, QMessageBox::Ok);
}

bool QtUserInterface::AskYesNo(const QString& text)
{
    return ShowBox(QMessageBox::Question, QStringLiteral("确认"), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtUserInterface::AskYesNoDefaultNo(const QString& text)
{
    return ShowBox(QMessageBox::Question, QStringLiteral("确认"), text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

int QtUserInterface::AskErrorChoice(const QString& text, const QStringList& buttons)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons)
        added.append(box.addButton(caption, added.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (!added.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(added.front()));
        box.setEscapeButton(added.back());
    }
    IgnoreHeldKeysIn(box);
    OperatorScreen::Place(&box);
    box.exec();
    const qsizetype pressed = added.indexOf(box.clickedButton());
    // A close that matches no added button counts as the last one, the same as Escape. Example:
    // for three captions the result is 0 to 2, and a close without a button gives 2.
    return static_cast<int>(pressed >= 0 ? pressed : added.size() - 1);
}

void QtUserInterface::ProcessPendingEvents()
{
    QApplication::processEvents();
}
