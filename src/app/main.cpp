#include "app/QtUserInterface.h"
#include "app/Startup.h"
#include "app/UserInterface.h"
#include "app/VarneloApplication.h"
#include "draw/ufrmMain.h"
#include "participants/ufrmCreateNum.h"
#include "participants/ufrmName.h"
#include "participants/ufrmNameImport.h"
#include "prizes/ufrmPrize.h"
#include "prizes/ufrmPrizeEdit.h"
#include "settings/ufrmSetting.h"
#include "store/Sqlite3.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    VarneloApplication app(argc, argv);
    QtUserInterface userInterface;
    InstallUserInterface(&userInterface);
    // Qt's own buttons (Yes, No, OK, Cancel) in Chinese, like the rest of the program.
    QTranslator qtTranslation;
    if (qtTranslation.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);
    // The fonts the screens name may be missing here; these stand in with Chinese glyphs.
    const QStringList chineseFonts{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                   QStringLiteral("DejaVu Sans")};
    for (const char* family : {"Tahoma", "宋体", "Tekton Pro"})
        QFont::insertSubstitutions(QString::fromUtf8(family), chineseFonts);

    // The engine is bound before any window exists; without the Data folder nothing can work.
    if (const QString failure = PrepareDataAndEngine(); !failure.isEmpty()) {
        ShowError(failure);
        InstallUserInterface(nullptr);
        return 1;
    }

    int result = 0;
    {
        // Every window is created once, in this order, the draw window first as the main window.
        TFrmMain frmMain;
        TfrmNameImport frmNameImport;
        TfrmName frmName;
        TfrmSetting frmSetting;
        TFrmPrize frmPrize;
        TfrmPrizeEdit frmPrizeEdit;
        TfrmCreateNum frmCreateNum;
        frmPrize.SetEditor(&frmPrizeEdit);
        frmPrizeEdit.SetPrizeList(&frmPrize);
        frmSetting.SetDrawWindow(&frmMain);
        frmName.SetHelpers(&frmNameImport, &frmCreateNum);
        frmNameImport.SetNameList(&frmName);
        frmCreateNum.SetNameList(&frmName);
        frmMain.SetPeers({&frmPrize, &frmName, &frmSetting, [&frmName] { frmName.btnExportLuckyClick(); }});
        frmMain.show();
        result = VarneloApplication::exec();
    }
    InstallUserInterface(nullptr);
    UnloadEngineLibrary();
    return result;
}
