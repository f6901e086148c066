#pragma once

#include <QFont>
#include <QLabel>
#include <QStaticText>
#include <QString>

#include <vector>

// The draw area's label. A long text (the results listing of a large event) is laid out once, line by
// line, and each repaint draws only the lines in view, so the listing scrolls at its set speed whatever
// its length. Short texts are drawn as any label draws them.
class TListingLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lines from which a text counts as long.
    static constexpr int LongTextLines = 100;

    void LayOut();

    QString m_laidOutText;
    QFont m_laidOutFont;
    std::vector<QStaticText> m_lines;
};
