/*
 * Creates a run's progress bar and shows it only for runs lasting past ShowAfterMilliseconds,
 * counted from the construction of RunProgress.
 */
#include "app/ui/RunProgress.h"

#include <QProgressBar>

QProgressBar* RunProgress::CreateBar(QWidget* parent, const char* name)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFormat(QStringLiteral("%v / %m"));
    bar->setAccessibleName(QStringLiteral("进度"));
    bar->hide();
    return bar;
}

RunProgress::RunProgress(QProgressBar* bar) : m_bar(bar)
{
    m_elapsed.start();
}

RunProgress::~RunProgress()
{
    m_bar->setFormat(QStringLiteral("%v / %m"));
    m_bar->hide();
}

void RunProgress::Waiting(const QString& text)
{
    // A range of 0 to 1 at value 0 leaves the bar empty, so that it shows only the text.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setFormat(text);
    m_bar->show();
}

void RunProgress::Update(qint64 done, qint64 total)
{
    // Once the bar is shown, whether by time or by Waiting, every Update shows it.
    if (m_bar->isHidden() && m_elapsed.elapsed() < ShowAfterMilliseconds)
        return;
    m_bar->setFormat(QStringLiteral("%v / %m"));
    m_bar->setRange(0, static_cast<int>(total));
    m_bar->setValue(static_cast<int>(done));
    m_bar->show();
}
