// The settings file's reading and writing on any file content: no crash; a value written reads back;
// every other entry reads as before the write.
#include "FuzzSupport.h"

#include "app/ExeFolder.h"
#include "app/IniHelper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Created once in LLVMFuzzerInitialize. Its Data/Config.ini is overwritten by each input.
QTemporaryDir* g_dir = nullptr;
// Includes keys differing only in case, "=" and an empty key. The first two both name the key that
// the test writes.
const char* const Keys[] = {"MainTitle", "maintitle", "SubTitlebottom", "SubTitleBottom", "PrizeSort", "X", "=", ""};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A function-local static, so the folder lives for the whole run and is removed at exit.
    static QTemporaryDir dir; // removed at exit
    g_dir = &dir;
    QDir(g_dir->path()).mkdir(QStringLiteral("Data"));
    // Makes the temporary folder the exe folder before any input is read.
    SetExeFolder(g_dir->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QFile file(g_dir->path() + QStringLiteral("/Data/Config.ini"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    QString before[std::size(Keys)];
    for (std::size_t i = 0; i < std::size(Keys); ++i) {
        before[i] = IniReadString(ConfigSection, QString::fromLatin1(Keys[i]), QStringLiteral("<none>"), ConfigFile);
        (void)IniReadInteger(ConfigSection, QString::fromLatin1(Keys[i]), 7, ConfigFile);
        (void)IniReadBool(ConfigSection, QString::fromLatin1(Keys[i]), true, ConfigFile);
    }
    // The value holds non-ASCII text and the input's size.
    const QString value = QStringLiteral("值 %1").arg(size);
    // An input whose write fails is skipped, not treated as a failure.
    if (!IniWriteString(ConfigSection, QStringLiteral("MainTitle"), value, ConfigFile))
        return 0;
    FUZZ_CHECK(IniReadString(ConfigSection, QStringLiteral("MainTitle"), QString(), ConfigFile) == value);
    // Starts at index 2: "MainTitle" and "maintitle" both read the written key, so only the
    // remaining keys must be unchanged.
    for (std::size_t i = 2; i < std::size(Keys); ++i) {
        const QString after =
            IniReadString(ConfigSection, QString::fromLatin1(Keys[i]), QStringLiteral("<none>"), ConfigFile);
        FUZZ_CHECK(after == before[i]);
    }
    return 0;
}
