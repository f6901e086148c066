#pragma once

#include "startup/DataFolderLock.h"

#include <QString>

// What the program needs below ExeFolder before any window can exist: the Data folder, the database
// and the engine library. Returns the error text naming each missing piece and where it was looked
// for, or empty text when all are there.
[[nodiscard]] QString MissingDataText();

// Checks the Data folder, loads the engine library and resolves its entry points. Returns the error
// text to show before the program ends, or empty text when start-up may go on.
[[nodiscard]] QString PrepareDataAndEngine();

// What the program does first: checks the Data folder, takes its lock (one copy of the program per
// folder; a second copy stops here without touching anything), binds the engine and gives a database made
// before forfeits existed their table. Returns the error text to show before the program ends, or empty
// text.
[[nodiscard]] QString StartOnDataFolder(DataFolderLock& lock);
