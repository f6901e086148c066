/*
 * A widget whose constructor only passes its object name and title to PrepareToolWindow.
 */
#include "participants/ufrmName.h"

#include "app/ToolWindow.h"

TfrmName::TfrmName()
{
    PrepareToolWindow(this, "TfrmName", QStringLiteral("设置名单"));
}
