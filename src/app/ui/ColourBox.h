#pragma once

#include <QComboBox>
#include <QString>

#include <optional>

// A drop-down list of the fifty colours, each with its swatch and name. A stored number that names
// no entry is kept as it is and written back unchanged.
class TColourBox : public QComboBox
{
public:
    explicit TColourBox(QWidget* parent = nullptr);

    // Chooses the colour a settings text names; raises AppError when it names none.
    void SetColourText(const QString& text, const QString& key);
    [[nodiscard]] QString ColourText() const;

private:
    std::optional<quint32> m_unnamed;
};
