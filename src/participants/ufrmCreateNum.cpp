/*
 * A dialog whose constructor only passes its object name and title to PrepareToolWindow.
 */
#include "participants/ufrmCreateNum.h"

#include "app/ToolWindow.h"

TfrmCreateNum::TfrmCreateNum()
{
    PrepareToolWindow(this, "TfrmCreateNum", QStringLiteral("自动生成号码"));
}
