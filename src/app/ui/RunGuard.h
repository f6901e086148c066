#pragma once

class QAbstractButton;

// Disables a button for a scope: a run that lets pending events run cannot be started again inside it.
class DisabledWhileRunning
{
public:
    explicit DisabledWhileRunning(QAbstractButton* button);
    ~DisabledWhileRunning();
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    QAbstractButton* m_button;
};
