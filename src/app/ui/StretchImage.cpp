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
    update();
}

void StretchImage::paintEvent(QPaintEvent* event)
{
    if (m_picture.isNull())
        return;
    if (m_scaled.size() != size())
        m_scaled = m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.drawPixmap(event->rect(), m_scaled, event->rect());
}

void StretchImage::resizeEvent(QResizeEvent* event)
{
    m_scaled = QPixmap();
    QWidget::resizeEvent(event);
}
