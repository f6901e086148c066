/*
 * Tests for the widget helpers: file lists in combo boxes, combo selection, the program's message
 * boxes, the digits-only filter, OnEvent wiring, the display name and the delayed progress bar. A
 * modal box is answered by a zero-delay timer set before the call that opens it. That timer fires
 * inside the box's own event loop, reads what the box shows and clicks a button, so the blocking
 * call can return its answer.
 */
#include "app/ui/DigitsOnly.h"
#include "app/ui/RunProgress.h"
#include "app/ui/SearchFileHelper.h"
#include "app/ui/Wiring.h"
#include "program/Program.h"
#include "program/QtUserInterface.h"
#include "store/ui/SelectComboItem.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The folder holds a visible file, a hidden file and a subfolder with a file of its own. Only the
// two top-level files may appear, and the old item must be gone.
TEST(ListFilesToCombo, ListsFilesOnlyHiddenOnesIncluded)
{
    QTemporaryDir dir;
    WriteFile(dir.path() + QStringLiteral("/一等奖.jpg"), "x");
    WriteFile(dir.path() + QStringLiteral("/.hidden.png"), "x");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    WriteFile(dir.path() + QStringLiteral("/sub/inner.png"), "x");

    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    ListFilesToCombo(dir.path(), &combo);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    // Sorted here because order has its own test below.
    items.sort();
    EXPECT_EQ(items, (QStringList{QStringLiteral(".hidden.png"), QStringLiteral("一等奖.jpg")}));
    // After the fill nothing is selected and the text is empty.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.currentText(), QString());
}

// The picture lists come as a file manager shows them, not in the folder's own order.
TEST(ListFilesToCombo, SortsByNameAsAFileManagerDoes)
{
    QTemporaryDir dir;
    // Digits compare as numbers: 2.jpg comes before 10.jpg, although plain text order would put
    // 10.jpg first.
    for (const char* name : {"b.png", "10.jpg", "一等奖.jpg", "A.png", "2.jpg"})
        WriteFile(dir.path() + u'/' + QString::fromUtf8(name), "x");
    QComboBox combo;
    ListFilesToCombo(dir.path(), &combo);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("2.jpg"), QStringLiteral("10.jpg"), QStringLiteral("A.png"),
                                  QStringLiteral("b.png"), QStringLiteral("一等奖.jpg")}));
}

TEST(ListFilesToCombo, AnEmptyOrMissingFolderClearsItemsAndText)
{
    QTemporaryDir dir;
    // Both an empty folder and one that does not exist. The combo is editable with typed text, to
    // show that the edit text is cleared as well as the items.
    for (const QString& folder : {dir.path(), dir.path() + QStringLiteral("/missing")}) {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItem(QStringLiteral("old"));
        combo.setEditText(QStringLiteral("typed"));
        ListFilesToCombo(folder, &combo);
        EXPECT_EQ(combo.count(), 0);
        EXPECT_EQ(combo.currentText(), QString());
    }
}

// B.png differs only in case, and b.png appears twice. The expected index 2 shows the match is
// case-sensitive and takes the first of the duplicates.
TEST(SelectComboItem, SelectsTheFirstExactMatchOnly)
{
    QComboBox combo;
    combo.addItems(
        {QStringLiteral("a.png"), QStringLiteral("B.png"), QStringLiteral("b.png"), QStringLiteral("b.png")});
    combo.setCurrentIndex(0);
    SelectComboItem(&combo, QStringLiteral("b.png"));
    EXPECT_EQ(combo.currentIndex(), 2);
    // With no match the selection stays where it was.
    SelectComboItem(&combo, QStringLiteral("missing.png"));
    EXPECT_EQ(combo.currentIndex(), 2);
}

namespace {

// Answers the next message box once it is open, recording what it showed.
struct BoxSeen
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// seen is captured by reference, so it must outlive the box. A failed ASSERT_NE only returns from
// the callback, and the test then blocks on a box nobody answers.
void AnswerNextBox(QMessageBox::StandardButton button, BoxSeen& seen)
{
    QTimer::singleShot(0, [button, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Recorded before the click, because the click closes the box.
        seen = {box->windowTitle(), box->text(), box->icon()};
        box->button(button)->click();
    });
}

} // namespace

TEST(MessageBoxes, CaptionsIconsAndAnswers)
{
    QtUserInterface ui;
    BoxSeen seen;
    AnswerNextBox(QMessageBox::No, seen);
    EXPECT_FALSE(ui.AskYesNo(QStringLiteral("要删除吗？")));
    EXPECT_EQ(seen.caption, QStringLiteral("确认"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);

    AnswerNextBox(QMessageBox::Yes, seen);
    EXPECT_TRUE(ui.AskYesNo(QStringLiteral("要删除吗？")));

    AnswerNextBox(QMessageBox::Ok, seen);
    ui.ShowError(QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(seen.caption, QStringLiteral("错误"));
    EXPECT_EQ(seen.text, QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);

    AnswerNextBox(QMessageBox::Ok, seen);
    ui.ShowInfo(QStringLiteral("保存成功"));
    EXPECT_EQ(seen.caption, QStringLiteral("完成"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);

    AnswerNextBox(QMessageBox::Ok, seen);
    // A plain message carries no icon; its caption is checked in a later test.
    ui.ShowMessage(QStringLiteral("plain"));
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
}

// A question whose Yes cannot be taken back (the end of the program) has No as the button Enter presses.
TEST(MessageBoxes, AQuestionWithNoAsTheDefault)
{
    QtUserInterface ui;
    QMessageBox::StandardButton preset = QMessageBox::NoButton;
    // Clicking the default button gives the answer Enter would give.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        preset = box->standardButton(box->defaultButton());
        box->defaultButton()->click();
    });
    EXPECT_FALSE(ui.AskYesNoDefaultNo(QStringLiteral("确定要退出抽奖程序吗？")));
    EXPECT_EQ(preset, QMessageBox::No);
}

// A key held down when a box comes up (Enter or space leaned on) repeats: the repeats answer nothing.
TEST(MessageBoxes, AHeldKeyAnswersNoBox)
{
    QtUserInterface ui;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        bool stillOpen = false;
        // The last argument of each QKeyEvent marks it as auto-repeat. Five press and release
        // pairs go to the focused button, or to the box if nothing has focus. After processEvents
        // the box must still be the modal widget. No then closes it, so AskYesNo returns.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QWidget* focused = box->focusWidget() ? box->focusWidget() : box;
            for (int i = 0; i < 5; ++i) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(focused, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(focused, &release);
            }
            QApplication::processEvents();
            stillOpen = QApplication::activeModalWidget() == box;
            box->button(QMessageBox::No)->click();
        });
        EXPECT_FALSE(ui.AskYesNo(QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？")));
        EXPECT_TRUE(stillOpen) << "a repeated key answered the box";
    }
}

// The box of a round that could not be stored: its own two buttons, closing it picks the last.
TEST(MessageBoxes, AnErrorWithChoicesAnswersTheButtonPressed)
{
    QtUserInterface ui;
    const QStringList buttons{QStringLiteral("重试"), QStringLiteral("放弃本轮")};
    // Esc rejects the box, which maps to the last button, index 1.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {-1, 1}}; // pressed (-1: Esc), answer
    for (const auto& [press, answer] : cases) {
        SCOPED_TRACE(press);
        QString caption;
        QStringList captions;
        // press is copied into the callback so it holds its own value for this case.
        QTimer::singleShot(0, [&, press = press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                captions << b->text();
            if (press < 0)
                box->reject();
            else
                box->buttons().at(press)->click();
        });
        EXPECT_EQ(ui.AskErrorChoice(QStringLiteral("本轮抽奖结果没有保存"), buttons), answer);
        EXPECT_EQ(caption, QStringLiteral("错误"));
        // Both lists are sorted, so the test does not depend on the order in which the box lists
        // its buttons.
        captions.sort();
        QStringList expected = buttons;
        expected.sort();
        EXPECT_EQ(captions, expected);
    }
}

// A count box keeps digits only, typed or committed by an input method; editing keys pass.
TEST(DigitsOnly, DropsEverythingButDigits)
{
    QLineEdit box;
    // Typed: 1a2- leaves 12, and Backspace still works. Committed: 5五６7 adds only 5 and 7, so the
    // Chinese numeral and the full-width digit are both dropped; 名额 adds nothing.
    DigitsOnly::Install(&box);
    box.show();
    QTest::keyClicks(&box, QStringLiteral("1a2-"));
    EXPECT_EQ(box.text(), QStringLiteral("12"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("1"));
    const std::pair<const char*, const char*> commits[] = {{"34", "134"}, {"5五６7", "13457"}, {"名额", "13457"}};
    for (const auto& [commit, after] : commits) {
        QInputMethodEvent input;
        input.setCommitString(QString::fromUtf8(commit));
        QApplication::sendEvent(&box, &input);
        EXPECT_EQ(box.text(), QString::fromUtf8(after)) << commit;
    }
}

// A handler wired with OnEvent runs inside the error display: its failure is shown, the program goes on.
TEST(OnEvent, RunsTheHandlerWithOrWithoutTheSignalsArguments)
{
    // recorder collects what the program shows. Four handlers are wired: one taking the signal's
    // argument, one taking none, one that throws on 坏, and a member function of the receiver.
    RecordingUserInterface recorder;
    QLineEdit box;
    QStringList seen;
    OnEvent(&box, &QLineEdit::textChanged, &box, [&](const QString& text) { seen << text; });
    OnEvent(&box, &QLineEdit::textChanged, &box, [&] { seen << QStringLiteral("no arguments"); });
    OnEvent(&box, &QLineEdit::textChanged, &box, [](const QString& text) {
        if (text == u"坏")
            throw AppError(QStringLiteral("处理失败"));
    });
    OnEvent(&box, &QLineEdit::returnPressed, &box, &QLineEdit::clear);
    box.setText(QStringLiteral("好"));
    box.setText(QStringLiteral("坏"));
    // Each setText reaches both recording handlers. The throwing handler's failure stops neither
    // them nor the later change.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("好"), QStringLiteral("no arguments"), QStringLiteral("坏"),
                                 QStringLiteral("no arguments")}));
    // The exception becomes exactly one shown error carrying its text.
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(recorder.shown[0].text, QStringLiteral("处理失败"));
    // Emitted directly, so only the wired QLineEdit::clear handler acts on the text.
    Q_EMIT box.returnPressed();
    EXPECT_EQ(box.text(), QString()) << "a member handler of the receiver";
}

// Captions are exactly the windows' own: the program sets no display name for the window system to append
// to every caption, and its plain boxes carry the program's title.
TEST(MessageBoxes, CaptionsAreExactlyTheirOwn)
{
    // PrepareApplication must leave the display name equal to the application name.
    PrepareApplication();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QtUserInterface ui;
    BoxSeen seen;
    AnswerNextBox(QMessageBox::Ok, seen);
    ui.ShowMessage(QStringLiteral("plain"));
    // A plain box's caption is the program's title.
    EXPECT_EQ(seen.caption, QStringLiteral("Varnelo抽奖软件"));
}

// A bulk run's progress bar: nothing for a short run; after a second, the lines done of the total; hidden
// again when the run ends.
TEST(RunProgress, ShowsOnlyForALongRun)
{
    QWidget window;
    // The bar starts hidden; the run's first update comes before the delay has passed.
    QProgressBar* bar = RunProgress::CreateBar(&window, "pbRun");
    window.show();
    {
        RunProgress progress(bar);
        progress.Update(10, 100000);
        EXPECT_FALSE(bar->isVisible()) << "a run under a second shows no bar";
        // Waits the whole delay plus a 50 ms margin, so the next update falls after it.
        QTest::qWait(static_cast<int>(RunProgress::ShowAfterMilliseconds) + 50);
        progress.Update(5000, 100000);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->value(), 5000);
        EXPECT_EQ(bar->maximum(), 100000);
        // The text shows the lines done and the total, separated by a slash with spaces.
        EXPECT_EQ(bar->text(), QStringLiteral("5000 / 100000"));
    }
    // Leaving the scope ends the run and hides the bar.
    EXPECT_FALSE(bar->isVisible()) << "hidden when the run ends";
}
