#pragma once

#include "draw/StageLayout.h"

#include <QElapsedTimer>
#include <QFont>
#include <QRegion>
#include <QStaticText>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <utility>
#include <vector>

// The draw area while a round rolls and after it stops. The round's names sit in a grid fitted once per
// round, each name in a cell that keeps its place for the whole roll; every tick slides the new names in
// from below like the reels of a slot machine, and the stop marks the winners. A round too large for the
// screen is shown in pages. Painting is cheap: names are laid out once per tick and only the moving
// frames are painted.
class TRoundBoard : public QWidget
{
public:
    explicit TRoundBoard(QWidget* parent);

    // The names' font and colour; largestPixels is the settings' size on this stage, floorPixels the
    // smallest legible one; screenHeight sizes a lone winner's card.
    void SetLook(const QString& family, int largestPixels, int floorPixels, const QColor& colour, int screenHeight);
    // The line, in the board's coordinates, the names are centred on as far as the board allows: the stage's
    // middle, under the titles (the board itself stands left of the prize panel).
    void SetCentreX(int x);
    // A round of count names starts: the grid is fitted to the widest of these names.
    void Prepare(int count, const QStringList& widestNames);
    // One tick's names, in order.
    void ShowSet(const QStringList& names);
    // The round stopped and was stored: the names settle and are marked; a single winner becomes a card
    // with the tier and the prize beneath.
    void Reveal(const QString& tier, const QString& prize);
    void Clear();
    // ← and →: another page of a large round; false when there is only one.
    bool TurnPage(int step);

    [[nodiscard]] const QStringList& Names() const noexcept { return m_names; }
    [[nodiscard]] const StageLayout::RoundGrid& Grid() const noexcept { return m_grid; }
    [[nodiscard]] int Page() const noexcept { return m_page; }
    [[nodiscard]] bool IsCard() const noexcept { return m_card; }
    [[nodiscard]] bool IsRevealed() const noexcept { return m_revealed; }
    // The page's marker ("第 2/5 页"), empty when the round has one page.
    [[nodiscard]] QString PageText() const;
    // Where the index-th name of the round is painted at rest, in the board's coordinates; empty when it is
    // not on the page shown.
    [[nodiscard]] QRect NameRect(int index) const;
    // The pixel size the names are painted at (the card's size for a lone winner).
    [[nodiscard]] int TextPixels() const noexcept { return m_card ? m_cardPixels : m_grid.fontPixels; }
    // Whether a frame is still to come (a slide, the settling, the mark).
    [[nodiscard]] bool IsAnimating() const noexcept { return m_frames.isActive(); }
    // How long ago the names shown were set (-1 before the first set).
    [[nodiscard]] qint64 MsSinceSet() const { return m_sinceSet.isValid() ? m_sinceSet.elapsed() : -1; }
    // Whether the pages turn by themselves (after the stop of a round in pages).
    [[nodiscard]] bool IsTurningPages() const noexcept { return m_pageTurn.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refit();
    // What the widest of these names costs at the board's font.
    [[nodiscard]] StageLayout::NameMetrics Measure(const QStringList& names) const;
    void FitCard();
    void LayOutNames();
    [[nodiscard]] QRect Area() const;
    [[nodiscard]] QRect PageArea() const;
    [[nodiscard]] int CentreX() const noexcept { return m_centreX >= 0 ? m_centreX : Area().center().x(); }
    [[nodiscard]] int FirstOnPage() const noexcept { return m_page * m_grid.PerPage(); }
    [[nodiscard]] int OnPage() const;
    void Frame();
    // The board painted whole on its next frame (the grid, the page or the names' state changed).
    void RepaintWhole();
    // What a frame of the slide changes on the board, noted as what that frame inks: the rest of it, and the
    // picture under it, is not painted again while the grid stays.
    [[nodiscard]] QRegion SlideRegion(bool sliding);
    // What a screen reader says of the board: the round's names in reading order, the winners' once marked.
    void UpdateAccessibleText();

    QString m_family;
    int m_largest = 48;
    int m_floor = 24;
    QColor m_colour = Qt::yellow;
    int m_screenHeight = StageLayout::DesignHeight;
    int m_centreX = -1;

    StageLayout::NameMetrics m_metrics;
    StageLayout::RoundGrid m_grid;
    QFont m_font;
    QFont m_markerFont; // the page's marker
    int m_count = 0;
    int m_page = 0;
    QStringList m_names;
    std::vector<QStaticText> m_text;
    std::vector<QStaticText> m_previousText;
    // Per cell of the page, half the width around its middle that the last frame of a slide painted; empty
    // after the board was painted whole.
    std::vector<int> m_inked;

    bool m_revealed = false;
    bool m_card = false;
    int m_cardPixels = 0;
    std::pair<QFont, QFont> m_cardFonts; // the name's, the tier's and prize's
    QString m_cardTier;
    QString m_cardPrize;

    QTimer m_frames;    // runs only while something moves
    int m_slideMs = 80; // whole frames of the screen's refresh
    QTimer m_pageTurn;  // after the stop, the pages of a large round turn by themselves
    QElapsedTimer m_sinceSet;
    QElapsedTimer m_sinceReveal;
};
