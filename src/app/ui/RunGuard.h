#pragma once

class QWidget;

// Disables a control for a scope: a run that lets pending events run cannot be started again inside it.
class DisabledWhileRunning
{
public:
    explicit DisabledWhileRunning(QWidget* button);
    ~DisabledWhileRunning();
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    QWidget* m_button;
};
