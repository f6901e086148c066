/*
 * Declares a QDialog subclass that has nothing but a default constructor.
 */
#pragma once

#include <QDialog>

class TfrmCreateNum : public QDialog
{
public:
    TfrmCreateNum();
};
