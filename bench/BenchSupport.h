#pragma once

#include "app/UserInterface.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Answers Yes, prints what it would show, and lets pending events run when an application exists.
class BenchUserInterface final : public IUserInterface
{
public:
    void ShowMessage(const QString& text) override;
    void ShowInfo(const QString&) override {}
    void ShowError(const QString& text) override;
    bool AskYesNo(const QString&) override { return true; }
    int AskErrorChoice(const QString& text, const QStringList& buttons) override
    {
        ShowError(text);
        return static_cast<int>(buttons.size()) - 1;
    }
    void ProcessPendingEvents() override;
};

// A temporary program folder with a fresh keyed database; ExeFolder points at it.
class BenchFolder
{
public:
    BenchFolder();
    [[nodiscard]] QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// One statement adding count participants titled prefix + number.
[[nodiscard]] QString AddParticipantsSql(int count, const QString& prefix);
void AddParticipants(int count, const QString& prefix);
// A staff list as a company has it: names of 2 to 4 Chinese characters, some with a department or a staff
// number ("杜萱（财务部）A00000"), in no order against the index (a few repeat, as in real lists). The same
// list for the same seed.
[[nodiscard]] QStringList RealisticNames(int count, unsigned seed);
// Stores the names as participants in one transaction, in their order.
void AddParticipantNames(const QStringList& names);
void AddTier(const QString& title, int allNum, int perNum);
[[nodiscard]] QString QueryPlan(const QString& sql);
[[nodiscard]] double PeakMemoryMB();

// A figure compared with its limit after the run: the ratio of two benchmarks' times per iteration,
// one benchmark's time per iteration in milliseconds, or a counter a benchmark reports.
// The process's processor time so far, user and system, in seconds.
[[nodiscard]] double CpuSeconds();

struct Target
{
    std::string what;
    std::string measured;
    std::string baseline; // empty: an absolute limit in milliseconds, or the counter below
    double limit;
    std::string counter = {};
};

// Runs the registered benchmarks, then prints every target's figure against its limit.
int RunBenchmarks(int argc, char** argv, const std::vector<Target>& targets);
