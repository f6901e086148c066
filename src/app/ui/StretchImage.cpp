#include "app/ui/StretchImage.h"

#include <QPaintEvent>
#include <QPainter>

StretchImage::StretchImage(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void StretchImage::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    m_scaled = QPixmap();
    // A picture without transparency covers its whole box: what lies behind it is never painted (on a 4K
    // stage that is a screen's worth of filling saved on every frame of the roll).
    setAttribute(Qt::WA_OpaquePaintEvent, !m_picture.isNull() && !m_picture.hasAlphaChannel());
    update();
}

void StretchImage::paintEvent(QPaintEvent* event)
{
    if (m_picture.isNull())
        return;
    if (m_scaled.size() != size())
        m_scaled = m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    // Only the parts asked for: a board of moving names above asks for its cells' strips, not the box
    // around them.
    for (const QRect& part : event->region())
        painter.drawPixmap(part, m_scaled, part);
}

void StretchImage::resizeEvent(QResizeEvent* event)
{
    m_scaled = QPixmap();
    QWidget::resizeEvent(event);
}
