/*
 * Filters a line edit's key presses and input method commits down to digits.
 */
#include "app/ui/DigitsOnly.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

void DigitsOnly::Install(QLineEdit* box)
{
    box->installEventFilter(new DigitsOnly(box));
}

bool DigitsOnly::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<const QKeyEvent*>(event)->text();
        // A key is swallowed only when its first character is printable (code 32 or above) and is
        // not a digit. So "a" is dropped and "5" passes, and so do keys with no text or a control
        // character such as backspace.
        return !text.isEmpty() && text.front().unicode() >= 32 && !IsDigit(text.front());
    }
    if (event->type() == QEvent::InputMethod) {
        const auto* input = static_cast<const QInputMethodEvent*>(event);
        QString digits;
        for (const QChar c : input->commitString()) {
            if (IsDigit(c))
                digits += c;
        }
        if (digits == input->commitString())
            return false;
        // The committed text without what is not a digit; the composition shown meanwhile is dropped.
        QInputMethodEvent filtered;
        filtered.setCommitString(digits);
        // The resent event holds only digits, so it passes this filter.
        QCoreApplication::sendEvent(watched, &filtered);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
