#pragma once

#include "app/UserInterface.h"

// The message boxes of the program, modal to the whole application.
class QtUserInterface final : public IUserInterface
{
public:
    void ShowMessage(const QString& text) override;
    void ShowInfo(const QString& text) override;
    void ShowError(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    bool AskYesNoDefaultNo(const QString& text) override;
    int AskErrorChoice(const QString& text, const QStringList& buttons) override;
    void ProcessPendingEvents() override;
};
