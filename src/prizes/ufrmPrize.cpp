/*
 * Hands the window to PrepareToolWindow with the caption 设置奖项.
 */
#include "prizes/ufrmPrize.h"

#include "app/ToolWindow.h"

TFrmPrize::TFrmPrize()
{
    PrepareToolWindow(this, "TFrmPrize", QStringLiteral("设置奖项"));
}
