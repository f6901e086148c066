#include "app/ui/SearchFileHelper.h"

#include <QCollator>
#include <QComboBox>
#include <QDirIterator>

#include <algorithm>

QStringList ListFileNames(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    // As a file manager lists them: by name in the desktop's language, numbers by value ("2" before
    // "10"), letters without case. The plain C locale has no such order; the root order stands in.
    QLocale language;
    if (language.language() == QLocale::C)
        language = QLocale(QLocale::English);
    QCollator collator(language);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

void ListFilesToCombo(const QString& folder, QComboBox* combo)
{
    combo->clear();
    combo->clearEditText();
    combo->addItems(ListFileNames(folder));
    combo->setCurrentIndex(-1);
}
