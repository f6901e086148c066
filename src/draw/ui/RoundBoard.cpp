#include "draw/ui/RoundBoard.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A tick's names slide into their cells in a little less than the tick's 100 ms: as many whole frames as
// fit in SlideMs, so that the slide's last frame is the one that finds the names at rest.
constexpr int SlideMs = 85;
// The frame rates a slide is painted at, whatever the screen reports.
constexpr qreal MinFrameRate = 24;
constexpr qreal MaxFrameRate = 240;
// The least room painted around the sliding names (a letter's ink may pass its advance).
constexpr int SlideMargin = 3;
// After the stop: the names grow and glow for a moment, then stay marked.
constexpr int RevealMs = 900;
// Rounds up to this many names on a page swell at the stop; larger ones glow only.
constexpr int SwellingNames = 24;
// How much larger than at rest a name grows at the peak of its swell.
constexpr double SwellAmplitude = 0.18;
// The widest names are measured at this size; advances grow in proportion.
constexpr double MeasurePixels = 100.0;

double EaseOut(double t)
{
    return 1.0 - (1.0 - t) * (1.0 - t);
}

QStaticText Prepared(const QString& text, const QFont& font)
{
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
    laidOut.prepare(QTransform(), font);
    return laidOut;
}

QFont PixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    return font;
}

} // namespace

TRoundBoard::TRoundBoard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("boardRound"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, [this] { Frame(); });
    connect(&m_pageTurn, &QTimer::timeout, this, [this] { TurnPage(1); });
}

void TRoundBoard::SetLook(const QString& family, int largestPixels, int floorPixels, const QColor& colour,
                          int screenHeight)
{
    m_family = family;
    m_largest = std::max(1, largestPixels);
    // A size set below the floor is the operator's choice: never larger than the settings say.
    m_floor = std::clamp(floorPixels, 1, m_largest);
    m_colour = colour;
    m_screenHeight = screenHeight;
    Refit();
}

StageLayout::NameMetrics TRoundBoard::Measure(const QStringList& names) const
{
    const QFontMetricsF metrics(PixelFont(m_family, static_cast<int>(MeasurePixels)));
    double widest = metrics.horizontalAdvance(QStringLiteral("张三丰"));
    for (const QString& name : names)
        widest = std::max(widest, metrics.horizontalAdvance(name));
    return {widest / MeasurePixels, metrics.height() / MeasurePixels};
}

void TRoundBoard::SetCentreX(int x)
{
    if (x == m_centreX)
        return;
    m_centreX = x;
    RepaintWhole();
}

void TRoundBoard::Prepare(int count, const QStringList& widestNames)
{
    const StageLayout::NameMetrics metrics = Measure(widestNames);
    Clear(); // nothing of the last round stays: its names, mark, card, page and timers
    m_metrics = metrics;
    m_count = count;
    Refit();
}

void TRoundBoard::ShowSet(const QStringList& names)
{
    m_names = names;
    m_previousText = std::exchange(m_text, {}); // the names leaving their cells
    // Only the cells change while the grid stays: the rest of the board (and the picture under it) is not
    // painted again. The first set after the board was cleared paints it whole (the page's marker with it).
    bool cellsOnly = !m_previousText.empty();
    if (m_revealed || m_card) {
        m_revealed = false;
        m_card = false;
        m_previousText.clear();
        cellsOnly = false;
    }
    if (static_cast<int>(names.size()) != m_count) {
        // The pool held fewer different names than the round asked for.
        m_count = static_cast<int>(names.size());
        Refit();
        cellsOnly = false;
    } else {
        LayOutNames();
    }
    UpdateAccessibleText();
    // The frames start with the set (also when the last set's slide is still running), so that the slide's
    // last frame is the one that finds the names at rest. A rate a screen reports past what a stage shows
    // is kept within reason; at least one frame moves the names between rest and rest.
    const qreal rate = std::clamp<qreal>(screen() ? screen()->refreshRate() : 60.0, MinFrameRate, MaxFrameRate);
    const int frameMs = static_cast<int>(1000.0 / rate);
    m_slideMs = std::max(2, SlideMs / frameMs) * frameMs;
    m_sinceSet.start();
    m_frames.start(frameMs);
    // A slide's first frame would show the board as it stands (the leaving names at rest, the coming ones
    // still below their cells): the timer's first frame is the first that moves.
    if (!cellsOnly)
        RepaintWhole();
}

void TRoundBoard::RepaintWhole()
{
    m_inked.clear();
    update();
}

QRegion TRoundBoard::SlideRegion(bool sliding)
{
    // Each cell's part that a frame changes: the names its last frame painted there (a name of an earlier set
    // that never came to rest may still show), those it paints now, and room around them for letters whose
    // ink passes their advance. The rest of a cell sized for the widest names of the pool stays as it is.
    QRegion region;
    const int shown = std::min(OnPage(), static_cast<int>(m_text.size()));
    const QRect pageArea = PageArea();
    const int ink = std::max(SlideMargin, m_grid.fontPixels / 4);
    std::vector<int> inked(static_cast<std::size_t>(shown));
    for (int i = 0; i < shown; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const QRect cell = StageLayout::CellRect(m_grid, pageArea, i, OnPage(), CentreX());
        double width = m_text[at].size().width();
        if (sliding && at < m_previousText.size())
            width = std::max(width, m_previousText[at].size().width());
        inked[at] = static_cast<int>(std::ceil(width / 2)) + ink;
        // A cell whose last frame is not known (the board was painted whole since) is taken whole.
        const int before = at < m_inked.size() ? m_inked[at] : cell.width() / 2 + ink;
        const int half = std::max(inked[at], before);
        region += QRect(cell.center().x() - half, cell.top() - ink, 2 * half + 1, cell.height() + 2 * ink) & rect();
    }
    m_inked = std::move(inked);
    return region;
}

void TRoundBoard::Reveal(const QString& tier, const QString& prize)
{
    if (m_names.isEmpty())
        return;
    m_revealed = true;
    m_sinceReveal.start();
    m_card = m_names.size() == 1;
    if (m_card) {
        m_cardTier = QStringLiteral("奖项：") + tier;
        m_cardPrize = prize.trimmed().isEmpty() ? QString() : QStringLiteral("奖品：") + prize;
        FitCard();
        LayOutNames();
    }
    if (m_grid.pages > 1) {
        // While names rolled, the widest name of the whole pool set the cells; the winners' own names set
        // them now, so the pages hold as many as these names allow.
        m_metrics = Measure(m_names);
        Refit();
    }
    if (m_grid.pages > 1)
        m_pageTurn.start(StageLayout::PageHoldMs(OnPage()));
    if (!m_frames.isActive())
        m_frames.start(16);
    UpdateAccessibleText();
    RepaintWhole();
}

void TRoundBoard::UpdateAccessibleText()
{
    QString text;
    if (m_revealed && m_card) {
        text = QStringLiteral("中奖者：") + m_names.front() + QStringLiteral("，") + m_cardTier;
        if (!m_cardPrize.isEmpty())
            text += QStringLiteral("，") + m_cardPrize;
    } else if (m_revealed) {
        text = QStringLiteral("中奖者（%1 名）：").arg(m_names.size()) + m_names.join(QStringLiteral("、"));
    } else if (!m_names.isEmpty()) {
        text = QStringLiteral("正在抽取 %1 名").arg(m_names.size()); // not every tick's names: ten a second
    }
    if (accessibleName() != text)
        setAccessibleName(text);
}

void TRoundBoard::Clear()
{
    m_names.clear();
    m_text.clear();
    m_previousText.clear();
    m_revealed = false;
    m_card = false;
    m_page = 0;
    m_frames.stop();
    m_pageTurn.stop();
    UpdateAccessibleText();
    RepaintWhole();
}

bool TRoundBoard::TurnPage(int step)
{
    if (m_grid.pages <= 1 || m_card)
        return false;
    m_page = ((m_page + step) % m_grid.pages + m_grid.pages) % m_grid.pages;
    m_previousText.clear();
    LayOutNames();
    if (m_pageTurn.isActive())
        m_pageTurn.start(StageLayout::PageHoldMs(OnPage())); // a turn by hand gives the page its full time
    RepaintWhole();
    return true;
}

QString TRoundBoard::PageText() const
{
    if (m_grid.pages <= 1 || m_card || m_names.isEmpty())
        return {};
    return QStringLiteral("第 %1/%2 页").arg(m_page + 1).arg(m_grid.pages);
}

QRect TRoundBoard::Area() const
{
    return rect();
}

// The grid's part of the board: a round in pages keeps a line at the bottom for the page's marker.
QRect TRoundBoard::PageArea() const
{
    if (m_grid.pages <= 1)
        return Area();
    return Area().adjusted(0, 0, 0, -static_cast<int>(std::ceil(m_floor * 1.6)));
}

int TRoundBoard::OnPage() const
{
    return std::clamp(static_cast<int>(m_names.size()) - FirstOnPage(), 0, m_grid.PerPage());
}

// The lone winner's size for the board as it is now (also after the stage moved to another screen).
void TRoundBoard::FitCard()
{
    const QFontMetricsF metrics(PixelFont(m_family, static_cast<int>(MeasurePixels)));
    const StageLayout::NameMetrics one{metrics.horizontalAdvance(m_names.front()) / MeasurePixels,
                                       metrics.height() / MeasurePixels};
    // The card's lines beneath the name take about a half of its height again; the name keeps room across for
    // the peak of its swell.
    const QSize nameRoom(static_cast<int>(Area().width() / (1.0 + SwellAmplitude)), Area().height() * 2 / 3);
    m_cardPixels = std::max(m_grid.fontPixels, StageLayout::CardFontPixels(nameRoom, one, m_screenHeight));
}

void TRoundBoard::Refit()
{
    const QSize area = Area().size();
    m_grid = StageLayout::FitRound(area, std::max(1, m_count), m_metrics, m_largest, m_floor);
    if (m_grid.pages > 1) {
        const QSize shorter(area.width(), area.height() - static_cast<int>(std::ceil(m_floor * 1.6)));
        m_grid = StageLayout::FitRound(shorter, std::max(1, m_count), m_metrics, m_largest, m_floor);
    }
    m_font = PixelFont(m_family, m_grid.fontPixels);
    m_markerFont = PixelFont(m_family, m_floor);
    m_page = std::min(m_page, m_grid.pages - 1);
    if (m_card && !m_names.isEmpty())
        FitCard();
    m_previousText.clear();
    LayOutNames();
    RepaintWhole();
}

void TRoundBoard::LayOutNames()
{
    m_text.clear();
    if (m_card) {
        m_cardFonts = {PixelFont(m_family, m_cardPixels, true),
                       PixelFont(m_family, std::max(m_floor, m_cardPixels * 3 / 10))};
        const auto& [big, small] = m_cardFonts;
        const QString name = QFontMetrics(big).elidedText(m_names.front(), Qt::ElideRight, std::max(1, Area().width()));
        m_text = {Prepared(name, big), Prepared(m_cardTier, small)};
        if (!m_cardPrize.isEmpty())
            m_text.push_back(Prepared(m_cardPrize, small));
        return;
    }
    // Only the page shown is laid out; a name wider than its cell (one the widest were not measured on)
    // is cut rather than let into its neighbour's cell.
    const QFontMetrics metrics(m_font);
    const int room = std::max(1, m_grid.cell.width() - m_grid.fontPixels / 4);
    const int first = FirstOnPage();
    const int shown = OnPage();
    m_text.reserve(static_cast<std::size_t>(shown));
    for (int i = first; i < first + shown; ++i)
        m_text.push_back(Prepared(metrics.elidedText(m_names[i], Qt::ElideRight, room), m_font));
}

QRect TRoundBoard::NameRect(int index) const
{
    const int onPage = index - FirstOnPage();
    if (m_names.isEmpty() || index < 0 || index >= m_names.size())
        return {};
    if (m_card) {
        if (index != 0 || m_text.empty())
            return {};
        const QSizeF size = m_text.front().size();
        const int total = static_cast<int>(size.height() + m_text[1].size().height() * (m_text.size() - 1));
        const QRect area = Area();
        const int w = static_cast<int>(std::ceil(size.width()));
        return {StageLayout::CentredLeft(w, CentreX(), area.left(), area.right()),
                area.top() + (area.height() - total) / 2, w, static_cast<int>(std::ceil(size.height()))};
    }
    if (onPage < 0 || onPage >= OnPage() || onPage >= static_cast<int>(m_text.size()))
        return {};
    const QRect cell = StageLayout::CellRect(m_grid, PageArea(), onPage, OnPage(), CentreX());
    const QSizeF size = m_text[static_cast<std::size_t>(onPage)].size();
    const int w = static_cast<int>(std::ceil(size.width()));
    const int h = static_cast<int>(std::ceil(size.height()));
    return QRect(cell.center().x() - w / 2, cell.center().y() - h / 2, w, h) & cell;
}

void TRoundBoard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Refit();
}

void TRoundBoard::Frame()
{
    const bool sliding = !m_revealed && m_sinceSet.isValid() && m_sinceSet.elapsed() < m_slideMs;
    const bool revealing = m_revealed && m_sinceReveal.isValid() && m_sinceReveal.elapsed() < RevealMs;
    if (m_revealed)
        RepaintWhole();
    else
        update(SlideRegion(sliding)); // the slide's frames and the last one, at rest
    if (!sliding && !revealing)
        m_frames.stop(); // this last frame paints the names at rest
}

void TRoundBoard::paintEvent(QPaintEvent* /*event*/)
{
    if (m_names.isEmpty() || m_text.empty())
        return;
    QPainter painter(this);
    painter.setPen(m_colour);
    // A laid-out text is drawn in the painter's font: the font it was laid out with.
    painter.setFont(m_card ? m_cardFonts.first : m_font);
    const double reveal =
        m_revealed && m_sinceReveal.isValid() ? std::min(1.0, m_sinceReveal.elapsed() / double(RevealMs)) : 1.0;
    // The mark: a brief swell and glow, then a steady frame behind each winner.
    const double swell = m_revealed ? 1.0 + SwellAmplitude * std::sin(std::numbers::pi * reveal) : 1.0;
    const bool glowing = m_revealed && reveal < 1.0;
    QColor glow = m_colour.lighter(160);
    glow.setAlpha(90);
    QColor fill = m_colour;
    fill.setAlpha(m_revealed ? static_cast<int>(50 * reveal) : 0);

    const auto drawMarked = [&](const QRect& at, const QStaticText& text, double scale, const QRect& clip) {
        painter.save();
        if (!clip.isNull())
            painter.setClipRect(clip);
        painter.translate(at.center());
        painter.scale(scale, scale);
        const QPointF origin(-text.size().width() / 2, -text.size().height() / 2);
        if (glowing) {
            painter.setPen(glow);
            // A halo a few pixels wide: offsets as large as the letters' strokes read as a second image.
            const double d = std::clamp(text.size().height() / 60.0, 1.0, 3.0);
            for (const QPointF offset : {QPointF(-d, 0), QPointF(d, 0), QPointF(0, -d), QPointF(0, d)})
                painter.drawStaticText(origin + offset, text);
            painter.setPen(m_colour);
        }
        painter.drawStaticText(origin, text);
        painter.restore();
    };

    if (m_card) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect nameAt = NameRect(0);
        // The card grows out of the cell the name was rolling in.
        const double grow = reveal >= 1.0 ? 1.0
                                          : double(m_grid.fontPixels) / m_cardPixels +
                                                (1.0 - double(m_grid.fontPixels) / m_cardPixels) * EaseOut(reveal);
        drawMarked(nameAt, m_text.front(), grow * (glowing ? swell : 1.0), QRect());
        painter.setFont(m_cardFonts.second);
        int top = nameAt.bottom() + 1;
        for (std::size_t i = 1; i < m_text.size(); ++i) {
            const QSizeF size = m_text[i].size();
            const int w = static_cast<int>(std::ceil(size.width()));
            painter.drawStaticText(QPointF(StageLayout::CentredLeft(w, CentreX(), Area().left(), Area().right()), top),
                                   m_text[i]);
            top += static_cast<int>(std::ceil(size.height()));
        }
        return;
    }

    const int shown = std::min(OnPage(), static_cast<int>(m_text.size()));
    const QRect pageArea = PageArea();
    const double slide = m_sinceSet.isValid() ? std::min(1.0, m_sinceSet.elapsed() / double(m_slideMs)) : 1.0;
    const bool sliding = slide < 1.0 && !m_revealed; // the first set of a roll slides into empty cells
    if (m_revealed)
        painter.setRenderHint(QPainter::Antialiasing);
    // Names of a large round only glow: scaling each of them would lay every one out again every frame.
    const bool swelling = glowing && shown <= SwellingNames;
    for (int i = 0; i < shown; ++i) {
        const QRect cell = StageLayout::CellRect(m_grid, pageArea, i, OnPage(), CentreX());
        const QStaticText& text = m_text[static_cast<std::size_t>(i)];
        const QSizeF size = text.size();
        const QPointF atRest(cell.center().x() - size.width() / 2, cell.center().y() - size.height() / 2);
        if (sliding) {
            const double shift = EaseOut(slide) * cell.height();
            painter.setClipRect(cell); // cheaper than saving the painter's whole state for each cell
            if (i < static_cast<int>(m_previousText.size())) {
                const QStaticText& leaving = m_previousText[static_cast<std::size_t>(i)];
                painter.drawStaticText(QPointF(cell.center().x() - leaving.size().width() / 2,
                                               cell.center().y() - leaving.size().height() / 2 - shift),
                                       leaving);
            }
            painter.drawStaticText(atRest + QPointF(0, cell.height() - shift), text);
            painter.setClipping(false);
            continue;
        }
        if (m_revealed) {
            const QRectF frame = QRectF(atRest, size).adjusted(-size.height() * 0.2, -2, size.height() * 0.2, 2);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(frame & QRectF(cell), size.height() * 0.2, size.height() * 0.2);
            painter.setPen(m_colour);
            // A name swells no further than its own cell: it never covers its neighbours.
            const double fits = std::min(cell.width() / size.width(), cell.height() / size.height());
            drawMarked(NameRect(FirstOnPage() + i), text, swelling ? std::max(1.0, std::min(swell, fits)) : 1.0, cell);
            continue;
        }
        painter.drawStaticText(atRest, text);
    }
    if (const QString marker = PageText(); !marker.isEmpty()) {
        painter.setFont(m_markerFont);
        painter.drawText(Area().adjusted(0, 0, -m_floor / 2, 0), Qt::AlignRight | Qt::AlignBottom, marker);
    }
}
