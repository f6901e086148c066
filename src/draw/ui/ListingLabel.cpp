#include "draw/ui/ListingLabel.h"

#include <QPaintEvent>
#include <QPainter>

void TListingLabel::LayOut()
{
    m_laidOutText = text();
    m_laidOutFont = font();
    m_lines.clear();
    if (m_laidOutText.count(u'\n') < LongTextLines)
        return;
    const QStringList lines = m_laidOutText.split(u'\n');
    m_lines.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines) {
        QStaticText laidOut(line);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), m_laidOutFont);
        m_lines.push_back(std::move(laidOut));
    }
}

void TListingLabel::paintEvent(QPaintEvent* event)
{
    if (text() != m_laidOutText || font() != m_laidOutFont)
        LayOut();
    if (m_lines.empty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(m_laidOutFont);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const int pitch = fontMetrics().lineSpacing();
    const int count = static_cast<int>(m_lines.size());
    const int first = std::max(0, (event->rect().top() - area.top()) / pitch);
    const int last = std::min(count - 1, (event->rect().bottom() - area.top()) / pitch);
    for (int i = first; i <= last; ++i) {
        const QStaticText& line = m_lines[static_cast<std::size_t>(i)];
        const int left = area.left() + (area.width() - static_cast<int>(line.size().width())) / 2;
        painter.drawStaticText(left, area.top() + i * pitch, line);
    }
}
