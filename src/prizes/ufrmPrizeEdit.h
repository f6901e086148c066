/*
 * Declares the prize editor dialog, which has only a constructor.
 */
#pragma once

#include <QDialog>

class TfrmPrizeEdit : public QDialog
{
public:
    TfrmPrizeEdit();
};
