#include "program/ProgramWindows.h"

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
                          frmPrize.RefreshIfShown();
                          frmForfeit.RefreshIfShown();
                      }});
}
