/*
 * Declares a QWidget subclass that has nothing but a default constructor.
 */
#pragma once

#include <QWidget>

class TfrmName : public QWidget
{
public:
    TfrmName();
};
