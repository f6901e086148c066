#pragma once

#include <QString>

// The settings file and its one section. Each operation opens the file, reads or writes one key and
// closes it again; nothing is cached, so a value written by one window is seen by the next read anywhere.
inline const QString ConfigFile = QStringLiteral("Data/Config.ini");
inline const QString ConfigSection = QStringLiteral("Main");

// Reads follow the profile-file rules: section and key names match without regard to case, the value
// loses its surrounding blanks and one pair of enclosing quotes, and is cut at 2047 characters.
// A missing file, section or key gives the default; an error while reading gives a fixed result
// (empty text, -1, false). A file over 1 MB is no settings file: it reads as missing and is not written.
[[nodiscard]] QString IniReadString(const QString& section, const QString& key, const QString& defaultValue,
                                    const QString& fileName);
[[nodiscard]] qint32 IniReadInteger(const QString& section, const QString& key, qint32 defaultValue,
                                    const QString& fileName);
[[nodiscard]] bool IniReadBool(const QString& section, const QString& key, bool defaultValue, const QString& fileName);

// Replaces the value of the existing entry or adds one at the end of the section (creating the section
// or the file when missing); every other line stays as it was. The file is replaced in one step, so a
// crash never leaves it half-written. Returns false when the system refuses the write.
bool IniWriteString(const QString& section, const QString& key, const QString& value, const QString& fileName);

// What the operator is told when a write was refused: the settings were not saved, and the file's path.
[[nodiscard]] QString IniWriteFailureText(const QString& fileName);

// The file a name refers to: the settings file's own name lies under ExeFolder, any other is used as is.
[[nodiscard]] QString IniFilePath(const QString& fileName);
