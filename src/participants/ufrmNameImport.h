/*
 * Declares a QWidget subclass that has nothing but a default constructor.
 */
#pragma once

#include <QWidget>

class TfrmNameImport : public QWidget
{
public:
    TfrmNameImport();
};
