#pragma once

#include "draw/ui/ufrmForfeit.h"
#include "draw/ui/ufrmMain.h"
#include "participants/ui/ufrmCreateNum.h"
#include "participants/ui/ufrmName.h"
#include "participants/ui/ufrmNameImport.h"
#include "prizes/ui/ufrmPrize.h"
#include "prizes/ui/ufrmPrizeEdit.h"
#include "settings/ui/ufrmSetting.h"
#include "store/DataChanges.h"

// The program's windows, created once in this order with the draw window first as the main
// window, and wired to each other. They are destroyed in the reverse order, before the change notice
// they share.
struct ProgramWindows
{
    ProgramWindows();

    DataChanges changes;

    TFrmMain frmMain;
    TfrmNameImport frmNameImport;
    TfrmName frmName;
    TfrmSetting frmSetting;
    TFrmPrize frmPrize;
    TfrmPrizeEdit frmPrizeEdit;
    TfrmCreateNum frmCreateNum;
    TfrmForfeit frmForfeit;
};
