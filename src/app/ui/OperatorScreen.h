#pragma once

class QDialog;
class QScreen;
class QWidget;

// Where the operator's windows and boxes open while the stage is shown. With a second screen they open on
// a screen the stage is not on, so the hall never sees them; with one screen they open above the stage,
// never behind it, and the stage takes the keyboard back when the last of them closes. Once the stage is
// set, every window of the program that is shown is placed so (boxes and file dialogs included).
namespace OperatorScreen {

// The draw window, whose screen is the audience's.
void SetStage(QWidget* stage);
// A screen other than the stage's, or none when the stage has the only screen.
[[nodiscard]] QScreen* Screen();
// Puts a window or box that is about to be shown where the operator sees it (see above).
void Place(QWidget* window);
// Puts every open window of the operator's where the stage is not, after the stage moved or changed
// between full screen and a window.
void PlaceVisible();
// Runs a dialog opened from a window (an editor, a file dialog) modal to that window only: the stage goes
// on taking its keys meanwhile, so a space on it still stops the names. Returns what exec() returns.
int ExecBeside(QDialog& dialog, QWidget* opener);

} // namespace OperatorScreen
