#pragma once

#include <QPixmap>
#include <QWidget>

// A picture stretched to fill its box. The scaled copy is kept, so moving text over it repaints cheaply.
class StretchImage : public QWidget
{
public:
    explicit StretchImage(QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture);
    void Clear() { SetPicture(QPixmap()); }
    [[nodiscard]] const QPixmap& Picture() const noexcept { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_picture;
    QPixmap m_scaled;
};
