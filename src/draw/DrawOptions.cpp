/*
 * Reads and writes the draw's rules in the settings file: the prize order, whether a winner may
 * win again, the excluded groups, the public seed mode, and whether its secret is revealed with
 * the seed. Each read goes to the file at the time of the call and returns a fixed default for a
 * missing key. Each write returns whether the file accepted it.
 */
#include "draw/DrawOptions.h"

#include "app/ConfigKeys.h"
#include "app/IniHelper.h"
#include "app/TextHelper.h"
#include "store/Groups.h"

QString SafePrizeSort(const QString& configured)
{
    // Only the two words themselves reach the query, never the file's text; letters outside A to Z never
    // match ("ſ" would fold to "s" in a case-insensitive comparison, and the engine takes no "deſc").
    if (LowerAscii(configured) == u"desc")
        return QStringLiteral("desc");
    // Anything else gives the default, including an empty value or " desc" with a blank, since the
    // text is not trimmed.
    return DrawOptions::DefaultPrizeSort;
}

namespace DrawOptions {

QString ReadPrizeSort()
{
    return SafePrizeSort(IniReadString(ConfigSection, ConfigKeys::PrizeSort, DefaultPrizeSort, ConfigFile));
}

bool Descending(const QString& prizeSort)
{
    // The letter case is ignored here too, so a value that never passed through SafePrizeSort
    // still reads correctly.
    return LowerAscii(prizeSort) == u"desc";
}

QString AgainstPrizeSort(const QString& prizeSort)
{
    return Descending(prizeSort) ? QStringLiteral("asc") : QStringLiteral("desc");
}

bool ReadNotAllowRepeat()
{
    return IniReadBool(ConfigSection, ConfigKeys::NotAllowRepeat, true, ConfigFile);
}

QStringList ReadExcludedGroups()
{
    return Groups::Split(IniReadString(ConfigSection, ConfigKeys::ExcludedGroups, QString(), ConfigFile));
}

bool WriteExcludedGroups(const QStringList& groups)
{
    return IniWriteString(ConfigSection, ConfigKeys::ExcludedGroups, Groups::Join(groups), ConfigFile);
}

bool ReadPublicSeed()
{
    // Only the exact mode word turns the mode on, with blanks around it allowed; a missing key or
    // any other text means off.
    return IniReadString(ConfigSection, ConfigKeys::DrawMode, QString(), ConfigFile).trimmed() == u"公开种子";
}

bool WritePublicSeed(bool publicSeed)
{
    // One of these two words is written; ReadPublicSeed recognises only the first.
    return IniWriteString(ConfigSection, ConfigKeys::DrawMode,
                          publicSeed ? QStringLiteral("公开种子") : QStringLiteral("随机"), ConfigFile);
}

bool ReadRevealAtSeed()
{
    return IniReadBool(ConfigSection, ConfigKeys::RevealSecretAtSeed, false, ConfigFile);
}

bool WriteRevealAtSeed(bool reveal)
{
    // Booleans are stored as the words True and False.
    return IniWriteString(ConfigSection, ConfigKeys::RevealSecretAtSeed,
                          reveal ? QStringLiteral("True") : QStringLiteral("False"), ConfigFile);
}

bool WriteDescending(bool descending)
{
    return IniWriteString(ConfigSection, ConfigKeys::PrizeSort,
                          descending ? QStringLiteral("desc") : QStringLiteral("asc"), ConfigFile);
}

bool WriteNotAllowRepeat(bool notAllowRepeat)
{
    return IniWriteString(ConfigSection, ConfigKeys::NotAllowRepeat,
                          notAllowRepeat ? QStringLiteral("True") : QStringLiteral("False"), ConfigFile);
}

} // namespace DrawOptions
