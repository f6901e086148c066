#include "draw/DrawOptions.h"

#include "app/ConfigKeys.h"
#include "app/IniHelper.h"

QString SafePrizeSort(const QString& configured)
{
    if (configured.compare(u"asc", Qt::CaseInsensitive) == 0 || configured.compare(u"desc", Qt::CaseInsensitive) == 0)
        return configured;
    return DrawOptions::DefaultPrizeSort;
}

namespace DrawOptions {

QString ReadPrizeSort()
{
    return SafePrizeSort(IniReadString(ConfigSection, ConfigKeys::PrizeSort, DefaultPrizeSort, ConfigFile));
}

bool Descending(const QString& prizeSort)
{
    return prizeSort.compare(u"desc", Qt::CaseInsensitive) == 0;
}

QString AgainstPrizeSort(const QString& prizeSort)
{
    return Descending(prizeSort) ? QStringLiteral("asc") : QStringLiteral("desc");
}

bool ReadNotAllowRepeat()
{
    return IniReadBool(ConfigSection, ConfigKeys::NotAllowRepeat, true, ConfigFile);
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
