/*
 * A widget whose constructor only passes its object name and title to PrepareToolWindow.
 */
#include "participants/ufrmNameImport.h"

#include "app/ToolWindow.h"

TfrmNameImport::TfrmNameImport()
{
    PrepareToolWindow(this, "TfrmNameImport", QStringLiteral("导入名单"));
}
