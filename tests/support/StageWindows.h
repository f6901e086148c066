#pragma once

// The program's windows over a temporary Data folder, as the window tests drive them: the draw window
// shown and active, its stray-input guards off (the tests' keys come as fast as they like).
#include "program/ProgramWindows.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTest>

#include <memory>

class StageWindows
{
protected:
    StageWindows() = default;
    ~StageWindows()
    {
        m_windows.reset();
        QApplication::processEvents();
    }
    StageWindows(const StageWindows&) = delete;
    StageWindows& operator=(const StageWindows&) = delete;

    // Makes the windows, once the test's rows and files are in the Data folder.
    void OpenStage()
    {
        m_windows = std::make_unique<ProgramWindows>();
        m_windows->frmMain.SetGuards(StageGuards::Off());
        m_windows->frmMain.show();
        QApplication::setActiveWindow(&m_windows->frmMain);
        QApplication::processEvents();
    }
    void Space() { QTest::keyClick(&m_windows->frmMain, Qt::Key_Space); }

    TempExeFolder m_folder;
    RecordingUserInterface m_ui;
    std::unique_ptr<ProgramWindows> m_windows;
};
