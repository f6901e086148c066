/*
 * Hands out the built-in button icons by index, loading them all once, on the first call.
 */
#include "app/ui/ButtonIcons.h"

#include <QString>
#include <QVector>

void LoadBuiltinPictures()
{
    Q_INIT_RESOURCE(builtin);
}

QIcon ButtonIcon(int index)
{
    static const QVector<QIcon> imgButton = [] {
        LoadBuiltinPictures();
        QVector<QIcon> icons;
        for (int i = 0; i < 13; ++i)
            icons.append(QIcon(QStringLiteral(":/builtin/button/%1.png").arg(i)));
        return icons;
    }();
    // Any index outside the loaded list gives a null icon.
    return index >= 0 && index < imgButton.size() ? imgButton[index] : QIcon();
}
