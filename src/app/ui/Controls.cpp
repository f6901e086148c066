/*
 * Builds the controls that windows share, each with an object name, and ties captions to controls
 * for mnemonics and screen readers.
 */
#include "app/ui/Controls.h"

#include "app/ExeFolder.h"
#include "app/ui/ButtonIcons.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption, int icon)
{
    // A negative icon index makes a plain button. An index that ButtonIcon does not know gives a
    // null icon.
    auto* button = icon >= 0 ? new QPushButton(ButtonIcon(icon), caption, parent) : new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Off, so that focusing this button in a dialog does not make it the one Enter presses.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* NamedEdit(QWidget* parent, const char* name, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QComboBox* NamedList(QWidget* parent, const char* name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel* MessageLine(QWidget* parent, const char* name, const QString& text)
{
    QLabel* label = NamedLabel(parent, name, text);
    // Red text that wraps, so that a long message takes several lines.
    label->setStyleSheet(QStringLiteral("color: red;"));
    label->setWordWrap(true);
    return label;
}

void CaptionFor(QLabel* caption, QWidget* control)
{
    caption->setBuddy(control);
    // A label or a drop-down list speaks its value as its own name (a count, a preview, the chosen entry);
    // a screen reader finds the caption through the label-for relation the buddy makes.
    if (qobject_cast<QLabel*>(control) || qobject_cast<QComboBox*>(control))
        return;
    if (!control->accessibleName().isEmpty())
        return; // a fuller name given by the window stays
    // The caption without surrounding spaces or trailing colons, so "Name:" becomes "Name".
    QString name = caption->text().trimmed();
    while (name.endsWith(u':') || name.endsWith(QChar(0xFF1A)))
        name.chop(1);
    control->setAccessibleName(name);
}

OkCancelButtons CreateOkCancel(QWidget* parent, const char* okName, const QString& okCaption, const char* cancelName,
                               const QString& cancelCaption)
{
    OkCancelButtons pair;
    pair.ok = NamedButton(parent, okName, okCaption, 11);
    // The only default button of the pair, since NamedButton turns auto-default off, so Enter
    // confirms.
    pair.ok->setDefault(true);
    pair.cancel = NamedButton(parent, cancelName, cancelCaption, 2);
    return pair;
}

void EnableUnlessReadOnly(std::initializer_list<QWidget*> writers)
{
    // Read once per call, so the controls follow the folder's state only as of this call.
    const bool readOnly = DataReadOnly();
    for (QWidget* writer : writers) {
        writer->setEnabled(!readOnly);
        if (readOnly)
            writer->setToolTip(QStringLiteral("数据文件夹是只读的：只能查看，不能修改"));
    }
}
