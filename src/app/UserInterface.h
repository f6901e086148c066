#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The one road from the core to the person at the screen. The gui installs a message-box
// implementation at start; tests install a recorder that answers questions from a script.
class IUserInterface
{
public:
    virtual ~IUserInterface() = default;

    virtual void ShowMessage(const QString& text) = 0; // plain box: no icon, one OK button
    virtual void ShowInfo(const QString& text) = 0;    // caption "完成"
    virtual void ShowError(const QString& text) = 0;   // caption "错误"
    virtual bool AskYesNo(const QString& text) = 0;    // caption "确认"
    // The same with No as the button Enter presses, for a question whose Yes cannot be taken back.
    virtual bool AskYesNoDefaultNo(const QString& text) { return AskYesNo(text); }
    // Caption "错误" with a button of each caption; the index of the one pressed (closing the box
    // presses the last).
    virtual int AskErrorChoice(const QString& text, const QStringList& buttons) = 0;
    virtual void ProcessPendingEvents() = 0;
};

// Installs the interface the free functions below forward to; nullptr restores the fallback,
// which writes to stderr and answers every question with No. The caller keeps ownership.
void InstallUserInterface(IUserInterface* ui);
[[nodiscard]] IUserInterface& CurrentUserInterface();

void ShowMessage(const QString& text);
void ShowInfo(const QString& text);
void ShowError(const QString& text);
[[nodiscard]] bool AskYesNo(const QString& text);
[[nodiscard]] bool AskYesNoDefaultNo(const QString& text);
[[nodiscard]] int AskErrorChoice(const QString& text, const QStringList& buttons);
void ProcessPendingEvents();

// Whether the stage is up (the draw window shows, on the projector or over the operator's desktop): a box
// shown meanwhile may be read by the hall, and leaves out what only a developer needs (a statement's SQL).
void SetStageUp(bool up);
[[nodiscard]] bool StageUp();

// The application's error display: runs one event handler body; an error that escapes it is shown
// in an error box and the program goes on with the next event. Returns false when the body failed.
bool RunHandler(const std::function<void()>& body);
// Runs body as RunHandler does, then after, whether body failed or not: the follow-up of a run that may
// stop part-way (showing what it stored) comes after the run's own box, and no destructor has to do it.
bool RunHandlerThen(const std::function<void()>& body, const std::function<void()>& after);
