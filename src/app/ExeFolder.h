#pragma once

#include <QString>

// The folder whose Data folder is in use, a full path ending with "/"; every data path is formed below it.
// At first the program file's folder; start-up points it at the user's own folder for an installed program
// (startup/DataLocation), and tests at a temporary folder.
[[nodiscard]] QString ExeFolder();

// Points ExeFolder somewhere else: start-up for an installed program, tests for a temporary program folder.
void SetExeFolder(const QString& folder);

// Whether the Data folder below ExeFolder cannot be written (a read-only disk or share): known at start-up,
// so that what would write is refused with a word instead of failing. A new ExeFolder is writable.
void SetDataReadOnly(bool readOnly);
[[nodiscard]] bool DataReadOnly();

// The fixed places below ExeFolder.
inline constexpr const char* DataFolderName = "Data/";
inline constexpr const char* PrizePictureFolder = "Data/奖品图片/";
inline constexpr const char* BackgroundPictureFolder = "Data/背景图片/";
inline constexpr const char* MusicFolder = "Data/抽奖音乐/";

// The engine library's file name inside the Data folder, with the platform's suffix.
[[nodiscard]] QString EngineLibraryFile();

// The path of a file named by the settings or the database inside one of the folders above, or empty
// text when the name is empty or would lead outside the folder (a separator, "." or "..").
[[nodiscard]] QString FileInsideFolder(const QString& folder, const QString& name);
