/*
 * A drop-down list of ColourEntries with swatches that turns a settings colour text into a choice
 * and back, keeping a number that has no entry.
 */
#include "app/ui/ColourBox.h"

#include "app/AppError.h"
#include "app/ColourNames.h"
#include "app/ui/ColourHelper.h"

#include <QPainter>
#include <QPixmap>

namespace {

QIcon Swatch(const QColor& colour)
{
    QPixmap pixmap(24, 14);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

} // namespace

TColourBox::TColourBox(QWidget* parent) : QComboBox(parent)
{
    for (const ColourEntry& entry : ColourEntries()) {
        const QString name = QString::fromLatin1(entry.name);
        const QColor colour = entry.system ? SystemColour(name) : ColourOfValue(entry.value);
        addItem(Swatch(colour), name);
    }
    // No entry is chosen until SetColourText picks one.
    setCurrentIndex(-1);
}

void TColourBox::SetColourText(const QString& text, const QString& key)
{
    const auto colour = ParseColourText(text);
    if (!colour)
        throw AppError(QStringLiteral("配置文件中 %1 的颜色值无效：\"%2\"").arg(key, text));
    // Cleared first, so that a number kept from an earlier text never outlives a new choice.
    m_unnamed.reset();
    if (colour->systemIndex >= 0) {
        setCurrentIndex(colour->systemIndex);
        return;
    }
    const int index = findText(ColourSettingText(colour->value));
    // A number whose text matches no entry leaves the index at -1 and is kept for ColourText to
    // write back.
    if (index < 0)
        m_unnamed = colour->value;
    setCurrentIndex(index);
}

QString TColourBox::ColourText() const
{
    if (currentIndex() >= 0)
        return currentText();
    return m_unnamed ? ColourSettingText(*m_unnamed) : QString();
}
