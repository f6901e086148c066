#include "program/ProgramWindows.h"

#include "app/UserInterface.h"

ProgramWindows::ProgramWindows()
{
    frmSetting.SetDrawWindow(&frmMain);
    frmPrize.SetEditor(&frmPrizeEdit);
    frmPrizeEdit.SetPrizeList(&frmPrize);
    frmName.SetHelpers(&frmNameImport, &frmCreateNum);
    frmNameImport.SetNameList(&frmName);
    frmCreateNum.SetNameList(&frmName);
    frmForfeit.SetDrawWindow(&frmMain);
    frmMain.SetPeers({&frmPrize, &frmName, &frmSetting, &frmForfeit, [this] { frmName.btnExportLuckyClick(); },
                      [this] {
                          // A window that cannot read its rows shows why; the draw goes on regardless.
                          RunHandler([this] { frmPrize.RefreshIfShown(); });
                          RunHandler([this] { frmForfeit.RefreshIfShown(); });
                      }});
}
