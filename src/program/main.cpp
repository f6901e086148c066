#include "app/ExeFolder.h"
#include "app/UserInterface.h"
#include "program/Program.h"
#include "program/ProgramWindows.h"
#include "program/QtUserInterface.h"
#include "program/VarneloApplication.h"
#include "startup/DataLocation.h"
#include "startup/Startup.h"
#include "store/Sqlite3.h"

int main(int argc, char** argv)
{
    VarneloApplication app(argc, argv);
    QtUserInterface userInterface;
    InstallUserInterface(&userInterface);
    PrepareApplication();

    // The Data folder beside the program, or the user's own for an installed program; one copy of the
    // program per Data folder, and the engine bound before any window exists.
    DataFolderLock dataFolderLock;
    QString failure = SelectDataFolder();
    if (failure.isEmpty())
        failure = StartOnDataFolder(dataFolderLock);
    if (!failure.isEmpty()) {
        if (!dataFolderLock.Declined()) // the operator chose to end: nothing more to say
            ShowError(failure);
        InstallUserInterface(nullptr);
        return 1;
    }

    if (dataFolderLock.ReadOnly())
        ShowInfo(ReadOnlyDataText(ExeFolder() + QStringLiteral("Data")));

    int result = 0;
    {
        ProgramWindows windows;
        windows.frmMain.show();
        result = VarneloApplication::exec();
    }
    InstallUserInterface(nullptr);
    UnloadEngineLibrary();
    return result;
}
