/*
 * Routes every free show and ask call to the installed IUserInterface, or to a stderr fallback
 * that answers yes/no questions with No and error choices with the last button. Event handlers run
 * through RunHandler, which turns any escaping exception into one error box. A process-wide flag
 * records whether the stage is up, which changes how application errors are worded.
 */
#include "app/UserInterface.h"

#include "app/AppError.h"

#include <atomic>
#include <cstdio>
#include <new>

namespace {

class StderrUserInterface final : public IUserInterface
{
public:
    void ShowMessage(const QString& text) override { Print("", text); }
    void ShowInfo(const QString& text) override { Print("完成: ", text); }
    void ShowError(const QString& text) override { Print("错误: ", text); }
    bool AskYesNo(const QString& text) override
    {
        Print("确认: ", text);
        // Answering No means nothing that asks first is carried out while no interface is
        // installed.
        return false;
    }
    int AskErrorChoice(const QString& text, const QStringList& buttons) override
    {
        Print("错误: ", text);
        // This picks the last button, as closing a box would, and an empty list gives -1.
        return static_cast<int>(buttons.size()) - 1;
    }
    void ProcessPendingEvents() override {}

private:
    static void Print(const char* caption, const QString& text)
    {
        std::fprintf(stderr, "%s%s\n", caption, text.toUtf8().constData());
    }
};

StderrUserInterface g_fallback;
IUserInterface* g_installed = nullptr;

} // namespace

void InstallUserInterface(IUserInterface* ui)
{
    g_installed = ui;
}

IUserInterface& CurrentUserInterface()
{
    // The installed pointer is read on every call, so installing nullptr takes effect at once, and
    // the installed object must outlive its use.
    return g_installed ? *g_installed : g_fallback;
}

void ShowMessage(const QString& text)
{
    CurrentUserInterface().ShowMessage(text);
}

void ShowInfo(const QString& text)
{
    CurrentUserInterface().ShowInfo(text);
}

void ShowError(const QString& text)
{
    CurrentUserInterface().ShowError(text);
}

bool AskYesNo(const QString& text)
{
    return CurrentUserInterface().AskYesNo(text);
}

bool AskYesNoDefaultNo(const QString& text)
{
    return CurrentUserInterface().AskYesNoDefaultNo(text);
}

int AskErrorChoice(const QString& text, const QStringList& buttons)
{
    return CurrentUserInterface().AskErrorChoice(text, buttons);
}

void ProcessPendingEvents()
{
    CurrentUserInterface().ProcessPendingEvents();
}

namespace {
std::atomic<bool> g_stageUp{false};
} // namespace

void SetStageUp(bool up)
{
    g_stageUp = up;
}

bool StageUp()
{
    return g_stageUp;
}

bool RunHandler(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const AppError& e) {
        // The wording depends on StageUp at the moment the error is shown.
        ShowError(e.OperatorText(StageUp()));
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("内存不足"));
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("未知错误"));
    }
    return false;
}

bool RunHandlerThen(const std::function<void()>& body, const std::function<void()>& after)
{
    const bool done = RunHandler(body);
    // The after callback runs outside RunHandler's catch, so an exception from it propagates.
    after();
    return done;
}
