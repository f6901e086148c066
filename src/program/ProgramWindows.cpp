/*
 * Wires the windows that ProgramWindows builds to each other and to the one change notice they
 * share. This runs after every member has been constructed. Watching windows follow changes, while
 * the editing windows only announce them.
 */
#include "program/ProgramWindows.h"

ProgramWindows::ProgramWindows()
{
    // The settings window calls back into the draw window so that saved appearance is applied.
    frmSetting.SetDrawWindow(&frmMain, [this] { frmMain.ApplyAppearance(); });
    frmPrize.SetEditor(&frmPrizeEdit);
    frmName.SetHelpers(&frmNameImport, &frmCreateNum);
    frmForfeit.SetDrawSession(&frmMain.Session());
    frmMain.SetPeers({&frmPrize, &frmName, &frmSetting, &frmForfeit, [this] { frmName.btnExportLuckyClick(); }});

    // Every window that changes rows announces it; every window that shows them follows.
    frmMain.WatchChanges(changes);
    frmPrize.WatchChanges(changes);
    frmPrizeEdit.AnnounceChanges(changes);
    frmName.WatchChanges(changes);
    frmNameImport.AnnounceChanges(changes);
    frmCreateNum.AnnounceChanges(changes);
    frmForfeit.WatchChanges(changes);
}
