/*
 * Sets the window up as the 系统设置 tool window.
 */
#include "settings/ufrmSetting.h"

#include "app/ToolWindow.h"

TfrmSetting::TfrmSetting()
{
    PrepareToolWindow(this, "TfrmSetting", QStringLiteral("系统设置"));
}
