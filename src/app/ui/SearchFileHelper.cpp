#include "app/ui/SearchFileHelper.h"

#include <QComboBox>
#include <QDirIterator>

QStringList ListFileNames(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

void ListFilesToCombo(const QString& folder, QComboBox* combo)
{
    combo->clear();
    combo->clearEditText();
    combo->addItems(ListFileNames(folder));
    combo->setCurrentIndex(-1);
}
