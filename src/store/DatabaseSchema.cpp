#include "store/DatabaseSchema.h"

#include "store/SqliteHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// Integer columns are declared INTEGER so they read back as decimal text. AUTOINCREMENT keeps ids
// of deleted rows from coming back. PrizeID has no default: a new participant holds no prize.
const char* const SchemaStatements[] = {
    "create table tb_Prize (\r\n"
    "  id integer primary key autoincrement,\r\n"
    "  Title text,\r\n"
    "  AllNum integer,\r\n"
    "  PerNum integer,\r\n"
    "  PrizeTitle text,\r\n"
    "  PicName text,\r\n"
    "  Sort integer\r\n"
    ")",
    "create table tb_Name (\r\n"
    "  id integer primary key autoincrement,\r\n"
    "  Title text,\r\n"
    "  PrizeID integer,\r\n"
    "  PicName text\r\n"
    ")",
    // The name existence test compares Lower(Title); the winner commit matches Title exactly;
    // the drawn count and the winners listing look rows up by PrizeID.
    "create index ix_Name_LowerTitle on tb_Name (Lower(Title))",
    "create index ix_Name_Title on tb_Name (Title)",
    "create index ix_Name_PrizeID on tb_Name (PrizeID)",
    "create index ix_Prize_Sort on tb_Prize (Sort)",
    "create view vb_Prize_HadNum as\r\n"
    "select p.id, p.Title, p.AllNum, p.PerNum, p.PrizeTitle, p.PicName, p.Sort,\r\n"
    "  (select count(*) from tb_Name n where n.PrizeID = p.id) as HadNum\r\n"
    "from tb_Prize p",
};

// The record of forfeited prizes (弃奖): who gave up which tier and when. A forfeited participant is not
// drawn again until the record is cleared. Added after the first databases were shipped, so it is made
// with one idempotent statement wherever it is missing; nothing else in the file changes.
const char* const ForfeitTableStatement = "create table if not exists tb_Forfeit (\r\n"
                                          "  id integer primary key autoincrement,\r\n"
                                          "  NameID integer,\r\n"
                                          "  Title text,\r\n"
                                          "  PrizeID integer,\r\n"
                                          "  PrizeTitle text,\r\n"
                                          "  ForfeitTime text\r\n"
                                          ")";

} // namespace

void CreateSchema(DatabaseConnection& connection)
{
    for (const char* statement : SchemaStatements)
        connection.Execute(QString::fromUtf8(statement));
    connection.Execute(QString::fromUtf8(ForfeitTableStatement));
}

void EnsureForfeitTable()
{
    ProgramDatabase connection;
    connection.Execute(QString::fromUtf8(ForfeitTableStatement));
}

void CreateDatabase(const QString& path)
{
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink())
        throw AppError(
            QStringLiteral("The file \"%1\" already exists; it is left as it is.").arg(QDir::toNativeSeparators(path)));
    if (!target.absoluteDir().exists())
        throw AppError(
            QStringLiteral("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(target.absolutePath())));

    // Built under a temporary name beside the target and moved into place only when complete.
    QTemporaryFile scratch(target.absolutePath() + QStringLiteral("/.newdb-XXXXXX"));
    if (!scratch.open())
        throw AppError(QStringLiteral("Cannot create a file in \"%1\": %2")
                           .arg(QDir::toNativeSeparators(target.absolutePath()), scratch.errorString()));
    scratch.close();
    {
        DatabaseConnection connection;
        connection.Open(scratch.fileName(), DatabaseKey());
        CreateSchema(connection);
    }
    // rename() refuses an existing target, so a database that appeared meanwhile is kept.
    if (!scratch.rename(path))
        throw AppError(
            QStringLiteral("Cannot create \"%1\": %2").arg(QDir::toNativeSeparators(path), scratch.errorString()));
    scratch.setAutoRemove(false);
}
