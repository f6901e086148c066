#pragma once

#include <QString>

#include <array>
#include <optional>

// A colour as the settings file holds it: a name of the colour lists or a 32-bit number whose lowest
// byte is red, then green, then blue. System colours stand for the desktop's current colour of an
// element; the gui resolves them through its palette.
struct ColourEntry
{
    const char* name;
    bool system;
    quint32 value; // red lowest; 0 for system colours
};

// The fifty names the colour lists offer, in their order: 16 standard, 4 extended, 30 system colours.
[[nodiscard]] const std::array<ColourEntry, 50>& ColourEntries();

struct ColourValue
{
    int systemIndex = -1; // index into ColourEntries() of a system colour, or -1
    quint32 value = 0;    // red lowest, when not a system colour
};

// A colour name (matched without regard to case), or an integer in decimal or "$"/"0x" hexadecimal.
[[nodiscard]] std::optional<ColourValue> ParseColourText(const QString& text);

// A colour as the settings write it: its identifier when it has one, else "$" and eight hex digits.
[[nodiscard]] QString ColourSettingText(quint32 value);
