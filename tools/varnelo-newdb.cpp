// Creates a new keyed database with the program's schema. It never touches an existing file.
//   varnelo-newdb PATH [ENGINE]
// ENGINE defaults to the engine library in the Data folder beside this tool.

#include "app/AppError.h"
#include "app/ExeFolder.h"
#include "store/DatabaseSchema.h"
#include "store/Sqlite3.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3 || args[1].startsWith(u'-')) {
        std::fprintf(stderr, "usage: varnelo-newdb PATH [ENGINE]\n");
        return 2;
    }
    const QString path = args[1];
    const QString engine = args.size() == 3 ? args[2] : ExeFolder() + EngineLibraryFile();
    try {
        if (!LoadEngineLibrary(engine)) {
            std::fprintf(stderr, "varnelo-newdb: cannot load the engine library %s: %s\n", qPrintable(engine),
                         qPrintable(EngineLoadErrorText()));
            return 1;
        }
        CreateDatabase(path);
    } catch (const AppError& e) {
        std::fprintf(stderr, "varnelo-newdb: %s\n", e.what());
        UnloadEngineLibrary();
        return 1;
    }
    UnloadEngineLibrary();
    std::printf("Created %s\n", qPrintable(path));
    return 0;
}
