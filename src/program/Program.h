#pragma once

#include <QString>

// The program's own name, the caption of its plain message boxes.
inline const QString ProgramTitle = QStringLiteral("Varnelo抽奖软件");

// Application-wide set-up shared by the program and the tools that measure it: the application's name,
// the fonts that stand in for the ones the screens name, and Qt's own captions in Chinese.
void PrepareApplication();
