/*
 * Declares a settings window whose code is only its constructor.
 */
#pragma once

#include <QWidget>

class TfrmSetting : public QWidget
{
public:
    TfrmSetting();
};
