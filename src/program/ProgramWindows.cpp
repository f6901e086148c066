#include "program/ProgramWindows.h"

ProgramWindows::ProgramWindows()
{
    frmSetting.SetDrawWindow(&frmMain);
    frmPrize.SetEditor(&frmPrizeEdit);
    frmPrizeEdit.SetPrizeList(&frmPrize);
    frmName.SetHelpers(&frmNameImport, &frmCreateNum);
    frmNameImport.SetNameList(&frmName);
    frmCreateNum.SetNameList(&frmName);
    frmMain.SetPeers({&frmPrize, &frmName, &frmSetting, [this] { frmName.btnExportLuckyClick(); },
                      [this] { frmPrize.RefreshIfShown(); }});
}
