/*
 * Compares each item's text in order, case-sensitively, and stops at the first match.
 */
#include "store/ui/SelectComboItem.h"

#include <QComboBox>

void SelectComboItem(QComboBox* combo, const QString& text)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}
