/*
 * Hands the dialog to PrepareToolWindow with the caption 编辑奖项.
 */
#include "prizes/ufrmPrizeEdit.h"

#include "app/ToolWindow.h"

TfrmPrizeEdit::TfrmPrizeEdit()
{
    PrepareToolWindow(this, "TfrmPrizeEdit", QStringLiteral("编辑奖项"));
}
