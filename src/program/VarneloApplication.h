#pragma once

#include <QApplication>

// The application object. An error that escapes an event handler is shown by the application's error
// display instead of ending the program.
class VarneloApplication : public QApplication
{
public:
    VarneloApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
