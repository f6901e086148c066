#pragma once

#include <QObject>

class QLineEdit;

// Keeps a count or number box to the digits 0 to 9: typed characters other than digits are dropped,
// and so are they in text committed by an input method. Backspace, editing keys and shortcuts pass.
class DigitsOnly final : public QObject
{
public:
    // Installs a filter owned by the box.
    static void Install(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
