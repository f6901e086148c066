#pragma once

// The draw window's popup menu as the operator uses it, for the window tests.
#include "draw/ui/ufrmMain.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

// Opens the menu with a right click; returns it shown.
inline QMenu* OpenDrawMenu(TFrmMain& main)
{
    auto* menu = main.findChild<QMenu*>(QStringLiteral("pmMain"));
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(100, 100), main.mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(&main, &rightClick);
    EXPECT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
    return menu;
}

// Opens the menu and clicks one of its items.
inline void ChooseDrawMenuItem(TFrmMain& main, const char* item)
{
    QMenu* menu = OpenDrawMenu(main);
    auto* action = main.findChild<QAction*>(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr) << item;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QApplication::processEvents();
}
