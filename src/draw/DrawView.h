#pragma once

#include "draw/PublicSeed.h"
#include "draw/ResultsText.h"

#include <QString>
#include <QStringList>

#include <optional>

// The music the draw plays; the window maps each to its file.
enum class DrawCue
{
    Start,   // the window is first shown
    Roll,    // a roll runs (repeats)
    Stop,    // a roll stops
    Results, // the results listing is shown (repeats)
};

// The hall's numbers as the operator typed them, or the choice to draw again without a fresh number.
struct HallAnswer
{
    QList<PublicSeed::Card> cards;
    bool skip = false; // only when a fresh number was asked for
};

// What the draw session drives on its window: exactly the elements it shows, starts and enables.
// The draw window implements it; tests implement it with a recorder.
class IDrawView
{
public:
    virtual ~IDrawView() = default;

    // lblCurrentPrize: the status line; the window centres it after every change.
    [[nodiscard]] virtual QString StatusText() const = 0;
    virtual void SetStatusText(const QString& text) = 0;

    // lblPrizeTitle and imgPrizePic: the prize panel.
    virtual void ShowPrizePanel(const QString& title, const QString& prizeTitle, const QString& picName) = 0;
    virtual void ClearPrizePanel() = 0;

    // The draw area: a round's names (one per line) in the round's grid, the prompt centred in it, and the
    // results listing across the stage, its top unchanged (it scrolls).
    virtual void ShowRoundSet(const QString& text) = 0;
    virtual void ShowPrompt(const QString& text) = 0;
    // The hall's numbers (公开种子模式), centred like the prompt and as large as the area allows, up to twice
    // the names' size: read from the back of the hall before anything rolls.
    virtual void ShowHallNumbers(const QString& text) = 0;
    virtual void ShowResults(const ResultsListing& listing) = 0;
    // A roll of count names starts; the widest names the pool may show come with it, so that the draw area
    // is laid out once for the whole roll.
    virtual void PrepareRound(int count, const QStringList& widestNames) = 0;
    // The round on screen was stored: its names are the winners, shown as such.
    virtual void RevealWinners() = 0;
    // The stored round's entry in the record ("记录 12 · 7C1E 09AB"), small under its winners for the hall
    // to photograph; gone with the winners.
    virtual void ShowRecordMark(const QString& mark) = 0;
    // The sealed list's short fingerprint, small in a corner for the whole draw; empty before sealing.
    virtual void ShowFingerprint(const QString& shortFingerprint) = 0;
    // The tier's scope under its panel ("参与范围：正式员工（1,180 人）"); empty: none shown.
    virtual void ShowScope(const QString& line) = 0;

    // lblMainTitle (its text heads the results listing), lblSubTitle and lblCurrentPrize.
    [[nodiscard]] virtual QString MainTitleText() const = 0;
    virtual void SetTitlesVisible(bool visible) = 0; // main title, subtitle and status line together
    virtual void SetStatusVisible(bool visible) = 0; // the status line alone

    // tmrPreview (100 ms) and tmrLucky (20 ms).
    virtual void StartRollTimer() = 0;
    // Calls the session's RetryPress a moment from now (a press found the file held by another program).
    virtual void RetryPressSoon() = 0;
    virtual void StopRollTimer() = 0;
    virtual void StartScrollTimer() = 0;
    virtual void StopScrollTimer() = 0;

    // The media player.
    virtual void PlayCue(DrawCue cue) = 0;
    virtual void StopMusic() = 0;

    // The session stored a round or cleared the winners: every window that shows winners or drawn counts
    // brings them up to date.
    virtual void WinnersChanged() = 0;

    // 公开种子模式: the 公示 page over the stage (the hall's numbers are asked only after it was shown), and the
    // box where the operator types the numbers the hall calls out; fresh: one number after a forfeit or a
    // change, which the operator may skip. None when the operator closed the box.
    virtual void ShowNotice() = 0;
    [[nodiscard]] virtual std::optional<HallAnswer> AskHallNumbers(bool fresh) = 0;

    // Menu items NShowLuckyName and NReturnBack.
    virtual void SetShowLuckyNameEnabled(bool enabled) = 0;
    virtual void SetReturnBackEnabled(bool enabled) = 0;
};
