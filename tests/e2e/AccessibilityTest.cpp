// Every input control of every window has a name a screen reader can speak, and every control that shows
// a value lets it be heard: the accessible tree of each window (what AT-SPI serves to screen readers) holds
// no unnamed field, list, grid or button, no count without its caption, and no label or list whose spoken
// text differs from what the window shows.
#include "program/ProgramWindows.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The controls an operator acts on; each must carry a name.
bool IsInputControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
        return true;
    default:
        return false;
    }
}

// What a screen reader speaks as a control's name: the name the program gave it, else the caption that
// labels it, else its own text. (On Linux a drop-down list's own text is its current value.)
QString SpokenName(QAccessibleInterface* node)
{
    if (const auto* widget = qobject_cast<const QWidget*>(node->object());
        widget && !widget->accessibleName().isEmpty())
        return widget->accessibleName();
    const auto labels = node->relations(QAccessible::Label);
    if (!labels.isEmpty() && labels.front().first)
        return labels.front().first->text(QAccessible::Name).trimmed();
    return node->role() == QAccessible::ComboBox ? QString() : node->text(QAccessible::Name).trimmed();
}

bool IsField(QAccessible::Role role)
{
    return role == QAccessible::EditableText || role == QAccessible::ComboBox || role == QAccessible::SpinBox;
}

// Walks a window's tree: input controls without a name, fields named after their group or sharing a name
// with another field, and texts that are a bare number.
void CollectUnnamed(QAccessibleInterface* node, const QString& path, const QStringList& groups, QStringList& names,
                    QStringList& faults, int depth = 0)
{
    if (!node || depth > 12 || node->state().invisible)
        return;
    const QString name = SpokenName(node);
    const QString where = path + u'/' + (node->object() ? node->object()->objectName() : QString()) + u'(' +
                          QString::number(node->role(), 16) + u')';
    if (IsInputControl(node->role()) && name.isEmpty())
        faults << where + QStringLiteral(" has no name");
    if (IsField(node->role()) && !name.isEmpty()) {
        if (groups.contains(name))
            faults << where + QStringLiteral(" is named after its group: ") + name;
        if (names.contains(name))
            faults << where + QStringLiteral(" shares its name with another field: ") + name;
        names << name;
    }
    // A number is heard with its caption: a label tied to it as its label.
    bool number = false;
    if (node->role() == QAccessible::StaticText && (name.toLongLong(&number), number) &&
        node->relations(QAccessible::Label).isEmpty())
        faults << where + QStringLiteral(" is a bare number");
    // What shows a value speaks the value shown.
    if (const auto* label = qobject_cast<const QLabel*>(node->object()); label && label->pixmap().isNull()) {
        QTextDocument shown;
        shown.setHtml(label->text());
        const QString text = Qt::mightBeRichText(label->text()) ? shown.toPlainText() : label->text();
        if (node->text(QAccessible::Name).simplified() != QString(text).remove(u'&').simplified())
            faults << where + QStringLiteral(" shows \"") + text + QStringLiteral("\" but speaks \"") +
                          node->text(QAccessible::Name) + u'"';
    }
    if (const auto* list = qobject_cast<const QComboBox*>(node->object());
        list && node->text(QAccessible::Value) != list->currentText())
        faults << where + QStringLiteral(" shows \"") + list->currentText() + QStringLiteral("\" but its value is \"") +
                      node->text(QAccessible::Value) + u'"';
    // The cells of a grid are its rows' own texts: the grid itself is what needs a name.
    if (node->role() == QAccessible::Table)
        return;
    QStringList inner = groups;
    if (node->role() == QAccessible::Grouping)
        inner << name;
    for (int i = 0; i < node->childCount(); ++i)
        CollectUnnamed(node->child(i), where, inner, names, faults, depth + 1);
}

} // namespace

TEST(Accessibility, EveryInputControlOfEveryWindowHasAName)
{
    TempExeFolder folder;
    RecordingUserInterface ui;
    ProgramWindows windows;
    QWidget* const all[] = {&windows.frmMain,       &windows.frmPrize,   &windows.frmPrizeEdit, &windows.frmName,
                            &windows.frmNameImport, &windows.frmSetting, &windows.frmCreateNum, &windows.frmForfeit};
    for (QWidget* window : all) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        QApplication::processEvents();
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(root, nullptr);
        if (window != &windows.frmMain) {
            EXPECT_EQ(root->role(), QAccessible::Dialog) << "a tool window is a dialog to a screen reader";
        }
        QStringList names;
        QStringList faults;
        CollectUnnamed(root, QString(), {}, names, faults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        window->hide();
    }
}
