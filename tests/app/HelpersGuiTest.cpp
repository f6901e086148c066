#include "app/SearchFileHelper.h"
#include "store/SelectComboItem.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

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
    combo.addItems({QStringLiteral("a.png"), QStringLiteral("B.png"), QStringLiteral("b.png"), QStringLiteral("b.png")});
    combo.setCurrentIndex(0);
    SelectComboItem(&combo, QStringLiteral("b.png"));
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectComboItem(&combo, QStringLiteral("missing.png"));
    EXPECT_EQ(combo.currentIndex(), 2);
}
