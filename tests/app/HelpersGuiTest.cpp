#include "app/ui/SearchFileHelper.h"
#include "program/QtUserInterface.h"
#include "store/ui/SelectComboItem.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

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
    items.sort();
    EXPECT_EQ(items, (QStringList{QStringLiteral(".hidden.png"), QStringLiteral("一等奖.jpg")}));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.currentText(), QString());
}

TEST(ListFilesToCombo, AnEmptyOrMissingFolderClearsItemsAndText)
{
    QTemporaryDir dir;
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

TEST(SelectComboItem, SelectsTheFirstExactMatchOnly)
{
    QComboBox combo;
    combo.addItems(
        {QStringLiteral("a.png"), QStringLiteral("B.png"), QStringLiteral("b.png"), QStringLiteral("b.png")});
    combo.setCurrentIndex(0);
    SelectComboItem(&combo, QStringLiteral("b.png"));
    EXPECT_EQ(combo.currentIndex(), 2);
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

void AnswerNextBox(QMessageBox::StandardButton button, BoxSeen& seen)
{
    QTimer::singleShot(0, [button, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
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
    ui.ShowMessage(QStringLiteral("plain"));
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
}
