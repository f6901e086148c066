#pragma once

#include <QString>

// Where the Data folder lives. A program run from its own folder (a build folder, `./dev install DIR`, a
// copied folder) keeps its Data folder beside it. An installed program cannot write beside itself: it
// keeps the Data folder in the user's own data folder, made on the first start from the template the
// package installs, so that an update never touches the event's data.
struct DataLocation
{
    QString programFolder;  // the program file's folder
    QString templateFolder; // the installed template Data folder (pictures, music), or empty
    QString userFolder;     // the folder the user's Data folder goes into
    QString systemEngine;   // the engine library the user's Data folder links to (on Windows: copies)
};

// The places for this program: the template under ../../share/varnelo/Data from the program's folder
// (as the package lays it out; on Windows template\Data beside the program, as the installer lays it
// out), the user's folder from QStandardPaths::AppDataLocation.
[[nodiscard]] DataLocation InstalledDataLocation();

// True when folder holds a Data folder this user can write: the folder itself or its database.
[[nodiscard]] bool HasWritableDataFolder(const QString& folder);

// The folder that holds the Data folder to use: the program's folder when its Data folder can be
// written; otherwise the user's folder when a template is installed or the user's Data folder exists;
// otherwise the program's folder (whose missing Data folder start-up then reports).
[[nodiscard]] QString ChooseDataBase(const DataLocation& location);

// Makes the user's Data folder complete without replacing anything in it: the template's pictures and
// music when the folder is new, a link to the system's engine library, and a new keyed database when
// none exists.
// Returns the error text to show before the program ends, or empty text.
[[nodiscard]] QString PrepareUserDataFolder(const DataLocation& location);

// Chooses the Data folder, prepares it when it is the user's, and points ExeFolder at it. Returns the
// error text to show before the program ends, or empty text.
[[nodiscard]] QString SelectDataFolder();
