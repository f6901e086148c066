/*
 * Tests read the visible fields to check what the window ends up showing, and read log to check
 * the order of requests. ShowRoundSet only counts into roundSetsShown and is not logged. Several
 * other setters, such as ShowRecordMark, ShowScope and the enable flags, only store a value.
 * drawArea is written by round sets, prompts, hall numbers and results alike, so it holds
 * whichever came last. AskHallNumbers replays hallAnswers front first.
 */
#pragma once

#include "draw/DrawView.h"

#include <QStringList>

#include <functional>

// Stands in for the draw window: keeps what it would show and logs every request in order.
class RecordingDrawView final : public IDrawView
{
public:
    QString StatusText() const override { return status; }
    void SetStatusText(const QString& text) override
    {
        // statuses keeps each text as well, so a test can see intermediate status lines that a
        // later call overwrote.
        status = text;
        statuses << text;
        log << QStringLiteral("status");
    }
    void ShowPrizePanel(const QString& title, const QString& prizeTitle, const QString& picName) override
    {
        // The three parts are joined with '|' so one comparison checks them all; for example "A",
        // "B", "C" give "A|B|C".
        prizePanel = title + u'|' + prizeTitle + u'|' + picName;
        log << QStringLiteral("panel");
    }
    void ClearPrizePanel() override
    {
        prizePanel.clear();
        log << QStringLiteral("clear panel");
    }
    void ShowRoundSet(const QString& text) override
    {
        drawArea = text;
        // A counter is kept instead of a log entry, so repeated round sets leave log unchanged.
        ++roundSetsShown;
    }
    void ShowPrompt(const QString& text) override
    {
        drawArea = text;
        log << QStringLiteral("prompt");
    }
    void ShowHallNumbers(const QString& text) override
    {
        drawArea = text;
        log << QStringLiteral("hall numbers");
    }
    void ShowResults(const ResultsListing& listing) override
    {
        drawArea = listing.Text();
        log << QStringLiteral("results");
    }
    void PrepareRound(int count, const QStringList& widestNames) override
    {
        preparedCount = count;
        widest = widestNames;
        log << QStringLiteral("prepare");
    }
    void RevealWinners() override { log << QStringLiteral("reveal"); }
    void ShowRecordMark(const QString& mark) override { recordMark = mark; }
    void ShowFingerprint(const QString& shortFingerprint) override { fingerprint = shortFingerprint; }
    void ShowScope(const QString& line) override { scope = line; }
    QString MainTitleText() const override { return QStringLiteral("年会"); }
    void SetTitlesVisible(bool visible) override
    {
        // Showing or hiding the titles sets statusVisible too, while SetStatusVisible changes only
        // that one flag.
        titlesVisible = statusVisible = visible;
        log << (visible ? QStringLiteral("titles shown") : QStringLiteral("titles hidden"));
    }
    void SetStatusVisible(bool visible) override { statusVisible = visible; }
    void StartRollTimer() override
    {
        rollTimer = true;
        log << QStringLiteral("roll timer on");
    }
    void RetryPressSoon() override { ++pressRetries; }
    void StopRollTimer() override
    {
        rollTimer = false;
        log << QStringLiteral("roll timer off");
    }
    void StartScrollTimer() override
    {
        scrollTimer = true;
        log << QStringLiteral("scroll timer on");
    }
    void StopScrollTimer() override
    {
        scrollTimer = false;
        log << QStringLiteral("scroll timer off");
    }
    void PlayCue(DrawCue cue) override
    {
        // The cue's numeric value indexes this table, so its order has to follow DrawCue's values
        // starting from 0.
        static const char* const names[] = {"start", "roll", "stop", "results"};
        log << QStringLiteral("cue ") + QString::fromLatin1(names[static_cast<int>(cue)]);
    }
    void StopMusic() override { log << QStringLiteral("music off"); }
    void WinnersChanged() override { log << QStringLiteral("winners changed"); }
    void SetShowLuckyNameEnabled(bool enabled) override { showLuckyNameEnabled = enabled; }
    void SetReturnBackEnabled(bool enabled) override { returnBackEnabled = enabled; }
    void ShowNotice() override { log << QStringLiteral("notice"); }
    std::optional<HallAnswer> AskHallNumbers(bool fresh) override
    {
        log << (fresh ? QStringLiteral("ask fresh number") : QStringLiteral("ask hall numbers"));
        // whileAsked runs before the answer is taken, so a test can change state while the
        // question is open.
        if (whileAsked)
            whileAsked();
        // An empty queue answers nullopt. Each queued answer is removed once it is used, so a
        // second question gets the next answer.
        if (hallAnswers.isEmpty())
            return std::nullopt;
        return hallAnswers.takeFirst();
    }

    // These start values are what tests compare against before the session has changed anything.
    QString status = QStringLiteral("Varnelo抽奖软件");
    QString prizePanel;
    QString drawArea = QStringLiteral("请按空格键开始抽奖");
    QString recordMark;
    QString fingerprint;
    QString scope;
    bool titlesVisible = false;
    // The status line starts visible while the titles start hidden, until SetTitlesVisible sets
    // both flags together.
    bool statusVisible = true;
    bool rollTimer = false;
    int pressRetries = 0; // times the session asked to be pressed again in a moment
    bool scrollTimer = false;
    // This starts enabled and is changed only through SetShowLuckyNameEnabled.
    bool showLuckyNameEnabled = true;
    bool returnBackEnabled = false;
    int roundSetsShown = 0;
    // This holds the count from the latest PrepareRound, and widest holds that call's names.
    int preparedCount = 0;
    QStringList widest;
    QStringList statuses; // every status text, in order
    QStringList log;
    QList<std::optional<HallAnswer>> hallAnswers; // the operator's answers to AskHallNumbers, in order
    std::function<void()> whileAsked;             // what happens elsewhere while the box is open
};
