#include "app/QtUserInterface.h"
#include "app/Startup.h"
#include "app/UserInterface.h"
#include "app/VarneloApplication.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"

#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    VarneloApplication app(argc, argv);
    QtUserInterface userInterface;
    InstallUserInterface(&userInterface);

    if (const QString failure = PrepareDataAndEngine(); !failure.isEmpty()) {
        ShowError(failure);
        InstallUserInterface(nullptr);
        return 1;
    }

    // Stand-in main window until the draw window arrives: it shows what the database holds.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Varnelo抽奖软件  V2.0"));
    auto* status = new QLabel(&window);
    status->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(status);
    window.resize(800, 500);
    window.show();
    RunHandler([&] {
        const ResultTable prizes = SelectTable(QStringLiteral("select count(*) as N from tb_Prize"), DatabaseFile);
        const ResultTable names = SelectTable(QStringLiteral("select count(*) as N from tb_Name"), DatabaseFile);
        status->setText(QStringLiteral("奖项：%1    参选人：%2")
                            .arg(prizes.GetFieldValByName(QStringLiteral("N")),
                                 names.GetFieldValByName(QStringLiteral("N"))));
    });

    const int result = app.exec();
    InstallUserInterface(nullptr);
    UnloadEngineLibrary();
    return result;
}
