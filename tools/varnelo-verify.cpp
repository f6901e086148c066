// Checks an exported draw record (导出抽奖记录): the hash chain, the sealed lists against their fingerprints,
// and every round recomputed. Needs no database and no key.
//   varnelo-verify FOLDER
// Exit status: 0 consistent, 1 inconsistent, 2 when something cannot be recomputed.

#include "draw/RecordCheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args[1].startsWith(u'-')) {
        std::fprintf(stderr, "usage: varnelo-verify FOLDER\n");
        return 2;
    }
    if (!QFileInfo(args[1]).isDir()) {
        std::fprintf(stderr, "varnelo-verify: %s is no folder\n", args[1].toLocal8Bit().constData());
        return 2;
    }
    const RecordCheck::Report report = RecordCheck::CheckFolder(args[1]);
    for (const QString& line : report.lines)
        std::printf("%s\n", line.toUtf8().constData());
    return static_cast<int>(report.verdict);
}
