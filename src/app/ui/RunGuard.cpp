#include "app/ui/RunGuard.h"

#include <QAbstractButton>

DisabledWhileRunning::DisabledWhileRunning(QAbstractButton* button) : m_button(button)
{
    m_button->setEnabled(false);
}

DisabledWhileRunning::~DisabledWhileRunning()
{
    m_button->setEnabled(true);
}
