#pragma once

#include <QElapsedTimer>
#include <QString>

class QProgressBar;
class QWidget;

// The progress bar of a bulk run (the import, the number generator): hidden for a short run, shown with
// the lines done and the total once the run has taken more than a second, hidden again when the run ends
// however it ends.
class RunProgress
{
public:
    static constexpr qint64 ShowAfterMilliseconds = 1000;

    // The window's bar, hidden until a long run needs it.
    [[nodiscard]] static QProgressBar* CreateBar(QWidget* parent, const char* name);

    explicit RunProgress(QProgressBar* bar);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    void Update(qint64 done, qint64 total);
    // Shown at once while the run waits for another one to end: the bar says text until the next Update.
    void Waiting(const QString& text);

private:
    QProgressBar* m_bar;
    QElapsedTimer m_elapsed;
};
