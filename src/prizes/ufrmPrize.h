/*
 * Declares the prize-settings window, a widget with only a constructor.
 */
#pragma once

#include <QWidget>

class TFrmPrize : public QWidget
{
public:
    TFrmPrize();
};
