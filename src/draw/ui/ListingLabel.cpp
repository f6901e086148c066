/*
 * Lays out a results listing once into rows of prepared static texts and paints only the rows that
 * a repaint's rectangle touches. SetListing stores the listing, sets its text as the plain label
 * text, and calls LayOut; a new width or a font change lays it out again. Each row is either one
 * centred line (titles, headings, blank spacers) or a row of winners in the column count chosen
 * for that tier. The label's height is rows times the line pitch, so a row's index is its y
 * divided by the pitch.
 */
#include "draw/ui/ListingLabel.h"

#include "draw/StageLayout.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Columns past this many are hard to read down, however wide the screen.
constexpr int MaxColumns = 8;

// Lays the text out once for this font with no transform, so each repaint reuses the layout;
// plain-text format keeps markup-like names literal.
QStaticText Prepared(const QString& text, const QFont& font)
{
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    return laidOut;
}

} // namespace

void TListingLabel::SetListing(const ResultsListing& listing, int width)
{
    m_listing = listing;
    // A width of at least 1 keeps elision and the column division working on a positive width.
    m_width = std::max(1, width);
    QString text = listing.Text();
    text.replace(u'\r', u'\n'); // a label breaks lines on LF
    setText(text);
    LayOut();
}

void TListingLabel::SetListingWidth(int width)
{
    width = std::max(1, width);
    // Without a listing there is nothing to lay out, and an unchanged width would give the same
    // rows.
    if (!m_listing || width == m_width)
        return;
    m_width = width;
    LayOut();
}

void TListingLabel::ClearListing()
{
    // Once the listing is gone, paintEvent falls back to QLabel's own painting of the label's
    // text.
    m_listing.reset();
    m_rows.clear();
    m_tierColumns.clear();
}

void TListingLabel::SetVisibleBottom(int parentY)
{
    m_visibleBottom = parentY;
    update();
}

int TListingLabel::ColumnsOfTier(int tier) const
{
    // A tier index outside the laid-out tiers gives 0 rather than reading past the vector.
    return tier >= 0 && tier < static_cast<int>(m_tierColumns.size()) ? m_tierColumns[static_cast<std::size_t>(tier)]
                                                                      : 0;
}

void TListingLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new font changes the pitch, the elision and the column fit, so every row is rebuilt.
    if (event->type() == QEvent::FontChange && m_listing)
        LayOut();
}

void TListingLabel::LayOut()
{
    m_rows.clear();
    m_tierColumns.clear();
    const QFont& shown = font();
    const QFontMetrics metrics(shown);
    // The pitch is kept at least 1 because paintEvent divides by it.
    m_pitch = std::max(1, metrics.lineSpacing());
    const auto line = [&](const QString& text) {
        Row row;
        row.cells.push_back(Prepared(metrics.elidedText(text, Qt::ElideRight, m_width), shown));
        m_rows.push_back(std::move(row));
    };
    line(m_listing->mainTitle);
    line(QStringLiteral("抽奖结果"));
    line(ResultsSeparator);
    const int gap = metrics.height();
    for (const ResultsListing::Tier& tier : m_listing->tiers) {
        line(QString());
        line(tier.heading);
        if (!tier.prizeLine.isEmpty())
            line(tier.prizeLine);
        // Starting at 1 keeps the width positive for a tier with no winners or only empty names.
        int widest = 1;
        for (const QString& winner : tier.winners)
            widest = std::max(widest, metrics.horizontalAdvance(winner));
        const int columns = StageLayout::ListingColumns(m_width, std::min(widest, m_width), gap,
                                                        static_cast<int>(tier.winners.size()), MaxColumns);
        m_tierColumns.push_back(columns);
        // For example, width 1000, 4 columns, widest 180 and gap 20 give min(250, 200) = 200, so
        // short names are not spread across the whole width.
        const int columnWidth = std::min(m_width / columns, widest + gap);
        // Winners fill rows of `columns` cells in order; the last row may hold fewer, and it is
        // still centred on its own cells.
        for (qsizetype first = 0; first < tier.winners.size(); first += columns) {
            Row row;
            row.columns = columns;
            row.columnWidth = columnWidth;
            for (qsizetype i = first; i < std::min(first + columns, tier.winners.size()); ++i)
                row.cells.push_back(Prepared(metrics.elidedText(tier.winners[i], Qt::ElideRight, columnWidth), shown));
            m_rows.push_back(std::move(row));
        }
    }
    if (!m_listing->recordHead.isEmpty()) {
        line(QString());
        line(m_listing->recordHead);
    }
    // For example, 30 rows at a pitch of 20 make the label 600 pixels high.
    resize(m_width, static_cast<int>(m_rows.size()) * m_pitch);
    update();
}

void TListingLabel::paintEvent(QPaintEvent* event)
{
    if (!m_listing) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The bottom is given in the parent's coordinates; subtracting the label's y turns it into the
    // label's, and a line above the label clips everything.
    if (m_visibleBottom >= 0)
        painter.setClipRect(QRect(0, 0, width(), std::max(0, m_visibleBottom - y())));
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const int count = static_cast<int>(m_rows.size());
    // For example, a dirty rectangle from 45 to 130 at a pitch of 20 paints rows 2 to 6, clamped
    // to the rows that exist.
    const int first = std::max(0, event->rect().top() / m_pitch);
    const int last = std::min(count - 1, event->rect().bottom() / m_pitch);
    for (int i = first; i <= last; ++i) {
        const Row& row = m_rows[static_cast<std::size_t>(i)];
        const int top = i * m_pitch;
        if (row.columns == 1 && row.cells.size() == 1) {
            const QStaticText& text = row.cells.front();
            painter.drawStaticText((width() - static_cast<int>(text.size().width())) / 2, top, text);
            continue;
        }
        // A row of winners: the tier's columns centred across, each name centred in its column.
        const int left = (width() - row.columns * row.columnWidth) / 2;
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            const QStaticText& text = row.cells[c];
            const int columnLeft = left + static_cast<int>(c) * row.columnWidth;
            // Elided names may be narrower than their column; each is centred inside it.
            painter.drawStaticText(columnLeft + (row.columnWidth - static_cast<int>(text.size().width())) / 2, top,
                                   text);
        }
    }
}
