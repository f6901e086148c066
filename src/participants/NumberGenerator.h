#pragma once

#include <QString>

#include <atomic>
#include <functional>

struct NumberParams
{
    qint32 startNum = 1;
    qint32 endNum = 100;
    QString prefix;
    QString suffix;
    qint32 fixLong = 3;
    bool removeEnabled = true;
    QString removeStr = QStringLiteral("4");
};

struct GenerateCounts
{
    int saved = 0;
    int repeated = 0;
    int removed = 0;
    qint64 done = 0;  // numbers handled and committed
    qint64 total = 0; // numbers in the run
};

// The widest fixed width a ticket number takes; a larger one counts as this.
inline constexpr int MaxNumberWidth = 20;

// The width the numbers are filled to: the larger of the fixed width (at most MaxNumberWidth) and the
// digits of the end number.
[[nodiscard]] int EffectiveWidth(qint32 fixLong, qint32 endNum);

// Prefix + the number's digits, zero-filled on the left to the width (never cut) + Suffix.
[[nodiscard]] QString FormatNumberText(qint64 number, int width, const QString& prefix, const QString& suffix);

// A number box's value: a whole number in the 32-bit range, blanks around it ignored. Raises AppError.
[[nodiscard]] qint32 NumberBoxValue(const QString& text);

// Stores every number from start to end that is not yet a participant and does not contain the
// exclusion text, committed in slices as the import commits its lines (the progress notice after each
// slice, pending events between slices). A failed statement rolls its slice back and stops the run:
// AppError says why and how many numbers were stored before it. A stop request (stop) ends it after the
// slice in hand: the counts say how far it came.
GenerateCounts GenerateNumbers(const NumberParams& params, const std::function<void(const GenerateCounts&)>& progress,
                               const std::function<void()>& waiting = {}, const std::atomic<bool>* stop = nullptr);

// What the generator's window says when 取消 stopped a run: how many numbers were handled and stored.
[[nodiscard]] QString GenerationStoppedText(qint64 done, qint64 saved);
