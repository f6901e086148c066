/*
 * Disables the control on construction and enables it again on destruction.
 */
#include "app/ui/RunGuard.h"

#include <QWidget>

DisabledWhileRunning::DisabledWhileRunning(QWidget* button) : m_button(button)
{
    m_button->setEnabled(false);
}

DisabledWhileRunning::~DisabledWhileRunning()
{
    m_button->setEnabled(true);
}
