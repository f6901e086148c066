#pragma once

#include "draw/ResultsText.h"

#include <QFont>
#include <QLabel>
#include <QStaticText>

#include <optional>
#include <vector>

// The draw area's label: the prompt as any label shows it, and the results listing laid out for the hall.
// The listing's headings are centred and each tier's winners stand in as many columns as the width holds
// (a tier of one stays centred); it is laid out once, and each repaint draws only the rows in view, so it
// scrolls at its set speed whatever its length.
class TListingLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // Shows the listing at the given width; its text becomes the label's text. The label's height is the
    // listing's.
    void SetListing(const ResultsListing& listing, int width);
    // The listing laid out again for another width (the font's changes are followed by themselves).
    void SetListingWidth(int width);
    void ClearListing();
    // The listing is never drawn below this line of its parent (the top of the status band).
    void SetVisibleBottom(int parentY);
    [[nodiscard]] bool HasListing() const noexcept { return m_listing.has_value(); }
    // The columns a tier's winners stand in, by the tier's place in the listing (0 when there is none).
    [[nodiscard]] int ColumnsOfTier(int tier) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Row
    {
        std::vector<QStaticText> cells; // one: a centred line; more: a row of winners
        int columns = 1;
        int columnWidth = 0;
    };

    void LayOut();

    std::optional<ResultsListing> m_listing;
    int m_width = 0;
    int m_visibleBottom = -1; // none: the whole label
    int m_pitch = 1;
    std::vector<Row> m_rows;
    std::vector<int> m_tierColumns;
};
