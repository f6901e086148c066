/*
 * Sends every event delivery through RunHandler. A handler's exception is caught there, and the
 * event then counts as not handled.
 */
#include "program/VarneloApplication.h"

#include "app/UserInterface.h"

VarneloApplication::VarneloApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VarneloApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
