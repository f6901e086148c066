/*
 * Keeps two process-wide values that every data path depends on: the folder under which the Data
 * folder lies, and whether that Data folder is read-only. The folder is worked out lazily from the
 * program file's folder unless SetExeFolder set it first.
 */
#include "app/ExeFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString g_exeFolder;
bool g_dataReadOnly = false;

QString WithSeparator(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
} // namespace

QString ExeFolder()
{
    // Filled on first use unless SetExeFolder already set it; every later call returns the stored
    // text.
    if (g_exeFolder.isEmpty())
        g_exeFolder = WithSeparator(QCoreApplication::applicationDirPath());
    return g_exeFolder;
}

void SetExeFolder(const QString& folder)
{
    g_exeFolder = WithSeparator(folder);
    // Start-up must call SetDataReadOnly after SetExeFolder, since a new folder resets the flag to
    // writable.
    g_dataReadOnly = false;
}

void SetDataReadOnly(bool readOnly)
{
    g_dataReadOnly = readOnly;
}

bool DataReadOnly()
{
    return g_dataReadOnly;
}

QString EngineLibraryFile()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Data/qoxel.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("Data/qoxel.dylib");
#else
    return QStringLiteral("Data/qoxel.so");
#endif
}

QString FileInsideFolder(const QString& folder, const QString& name)
{
    // For example, "a.png" gives ExeFolder() + folder + "a.png", while "", "..", "sub/a.png" or
    // "..\\x" give empty text.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(u'\0')))
        return QString();
    return ExeFolder() + folder + name;
}
