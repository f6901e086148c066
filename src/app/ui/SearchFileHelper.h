#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// The names of the files in a folder (hidden and system ones included, sub-folders never), in the
// order the file system returns them; empty when the folder is missing.
[[nodiscard]] QStringList ListFileNames(const QString& folder);

// Replaces a drop-down list's items by the file names of a folder. The list's items and text are
// cleared in every case, also when the folder is missing or empty.
void ListFilesToCombo(const QString& folder, QComboBox* combo);
