/*
 * Makes ticket numbers from a range. Each number is zero-filled to a width, given its prefix and
 * suffix, and stored in committed slices unless it already exists or contains the exclusion text.
 * The number boxes are read first by NumberBoxValue.
 */
#include "participants/NumberGenerator.h"

#include "app/AppError.h"
#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "participants/SlicedRun.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <QRegularExpression>

int EffectiveWidth(qint32 fixLong, qint32 endNum)
{
    // endNum is widened to 64 bits before abs, so INT32_MIN gives its 10 digits instead of
    // overflowing. For example, fixLong 3 and endNum 12345 give width 5; fixLong 50 and endNum 9
    // give 20.
    const int digits = static_cast<int>(QString::number(std::abs(static_cast<qint64>(endNum))).size());
    return std::max(std::min(fixLong, MaxNumberWidth), digits);
}

QString FormatNumberText(qint64 number, int width, const QString& prefix, const QString& suffix)
{
    QString digits = QString::number(std::abs(number));
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    // The sign goes after the prefix and before the zeros. For example, -7 at width 3 with prefix
    // "A" reads "A-007".
    return prefix + (number < 0 ? QStringLiteral("-") : QString()) + digits + suffix;
}

qint32 NumberBoxValue(const QString& text)
{
    // At most ten digits keeps toLongLong within 64 bits, so the range check alone decides.
    // "9999999999" matches the pattern but is refused. When the pattern fails, ok stays false.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    const QString trimmed = TrimControl(text);
    bool ok = false;
    const qint64 value = wholeNumber.match(trimmed).hasMatch() ? trimmed.toLongLong(&ok) : 0;
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        throw AppError(QStringLiteral("无效的数字：\"%1\"\n请输入 -2147483648 到 2147483647 之间的整数。").arg(text));
    return static_cast<qint32>(value);
}

GenerateCounts GenerateNumbers(const NumberParams& params, const std::function<void(const GenerateCounts&)>& progress,
                               const std::function<void()>& waiting, const std::atomic<bool>* stop)
{
    GenerateCounts start;
    // Counted in 64 bits: INT32_MIN to INT32_MAX gives 4294967296 without overflow, and an end
    // below the start gives 0.
    start.total = std::max<qint64>(0, static_cast<qint64>(params.endNum) - params.startNum + 1);
    const int width = EffectiveWidth(params.fixLong, params.endNum);
    const GenerateCounts committed = RunCountedSlices<GenerateCounts>(
        start, progress,
        [&](qint64 index, ParticipantSlices& slices, GenerateCounts& pending) {
            const QString text = FormatNumberText(params.startNum + index, width, params.prefix, params.suffix);
            // The duplicate test comes first: a text both existing and excluded counts as repeated.
            const bool excluded =
                params.removeEnabled && !params.removeStr.isEmpty() && text.contains(params.removeStr);
            if (excluded && slices.Exists(text))
                ++pending.repeated;
            else if (excluded)
                ++pending.removed;
            else if (slices.AddIfNew(text))
                ++pending.saved;
            else
                ++pending.repeated;
        },
        [](const QString& reason, qint64 done) {
            return QStringLiteral("生成号码中止：%1\n已经处理了前 %2 个号码，其后的号码没有保存，请重新生成。")
                .arg(reason)
                .arg(done);
        },
        waiting, stop);
    // The committed counts are sent once more when the run returns, whether it finished or a stop
    // ended it.
    if (progress)
        progress(committed);
    return committed;
}

QString GenerationStoppedText(qint64 done, qint64 saved)
{
    return QStringLiteral("生成号码已取消：已经处理了前 %1 个号码，保存了 %2 个；其后的号码没有生成。")
        .arg(done)
        .arg(saved);
}
