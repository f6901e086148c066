#pragma once

// What the operator does in a window, for the window tests: find a control, click it, type or paste into a
// field, answer the box or dialog that opens. One way to type: real key events (ASCII on the keyboard,
// other text through the input method's commit, as a Chinese input method hands it over).
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace Operator {

// The control of that object name in the window; a missing one fails the test.
template <typename T> T* In(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline void Click(QWidget* window, const char* name)
{
    QTest::mouseClick(In<QWidget>(window, name), Qt::LeftButton);
}

// Replaces a field's text as the operator does: focus, select all, then the keys (Delete for no text).
inline void Type(QWidget* window, const char* field, const QString& text)
{
    auto* edit = In<QLineEdit>(window, field);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(edit, static_cast<char>(c.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(edit, &commit);
        }
    }
}

// Replaces a field's text through the clipboard (Ctrl+A, Ctrl+V): what a key filter cannot stop.
inline void Paste(QWidget* window, const char* field, const QString& text)
{
    auto* edit = In<QLineEdit>(window, field);
    edit->setFocus();
    QApplication::clipboard()->setText(text);
    // With the control characters a keyboard gives these keys (Ctrl+A is 0x01, Ctrl+V 0x16).
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_A, QString(QChar(0x01)), Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
}

// Acts on the modal window that is open once the events run again (the box or dialog the next step opens).
inline void AnswerNextDialog(const std::function<void(QWidget*)>& act)
{
    QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
}

// Acts on the first modal window of a kind once it shows (one opened after work on another thread).
template <typename Dialog> void AnswerWhenShown(const std::function<void(Dialog*)>& act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(5);
}

} // namespace Operator
