#pragma once

#include <QString>

#include <initializer_list>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The controls every window makes the same way, each named for the tests and the design.

// A button with an icon of ButtonIcon (none for a negative index) that Enter does not press.
[[nodiscard]] QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption, int icon = -1);
[[nodiscard]] QLineEdit* NamedEdit(QWidget* parent, const char* name, const QString& text = QString());
[[nodiscard]] QComboBox* NamedList(QWidget* parent, const char* name);
[[nodiscard]] QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text = QString());
// A window's message line: red, wrapping.
[[nodiscard]] QLabel* MessageLine(QWidget* parent, const char* name, const QString& text = QString());

// Ties a caption to its control as its label (the caption's mnemonic and click go to the control, and a
// screen reader finds the caption through the label-for relation). An edit box or a button also takes
// the caption (without its colon) as its name unless it has one already; a label or a drop-down list keeps
// its value as its name, so that a count, a preview or the chosen entry is heard, not hidden.
void CaptionFor(QLabel* caption, QWidget* control);

// The controls that write to the Data folder are greyed out, saying why, while it is read-only (a Data folder
// on a read-only disk opens to be viewed); enabled otherwise.
void EnableUnlessReadOnly(std::initializer_list<QWidget*> writers);

// The confirm and cancel pair of a dialog: the save icon on the default button, the cancel icon beside it.
struct OkCancelButtons
{
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
[[nodiscard]] OkCancelButtons CreateOkCancel(QWidget* parent, const char* okName, const QString& okCaption,
                                             const char* cancelName, const QString& cancelCaption);
