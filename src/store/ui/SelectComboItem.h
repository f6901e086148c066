#pragma once

#include <QString>

class QComboBox;

// Selects the first item whose text equals text exactly; without a match the selection stays.
void SelectComboItem(QComboBox* combo, const QString& text);
