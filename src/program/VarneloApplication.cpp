#include "program/VarneloApplication.h"

#include "app/UserInterface.h"

VarneloApplication::VarneloApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Varnelo"));
    setApplicationDisplayName(QStringLiteral("Varnelo抽奖软件"));
}

bool VarneloApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
