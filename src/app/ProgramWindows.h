#pragma once

#include "draw/ufrmMain.h"
#include "participants/ufrmCreateNum.h"
#include "participants/ufrmName.h"
#include "participants/ufrmNameImport.h"
#include "prizes/ufrmPrize.h"
#include "prizes/ufrmPrizeEdit.h"
#include "settings/ufrmSetting.h"

// The program's seven windows, created once in this order with the draw window first as the main
// window, and wired to each other. They are destroyed in the reverse order.
struct ProgramWindows
{
    ProgramWindows();

    TFrmMain frmMain;
    TfrmNameImport frmNameImport;
    TfrmName frmName;
    TfrmSetting frmSetting;
    TFrmPrize frmPrize;
    TfrmPrizeEdit frmPrizeEdit;
    TfrmCreateNum frmCreateNum;
};
