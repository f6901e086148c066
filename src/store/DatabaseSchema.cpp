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

// The draw's record (抽奖记录) and what it needs, added to a database the same way as the forfeits: each
// participant's number in the sealed list, the record's lines, the sealed list's versions, and the notes
// the triggers keep of every change to the list and the tiers, whoever makes it, until the next entry of
// the record takes them in.
const char* const RecordStatements[] = {
    "create index if not exists ix_Name_SerialNo on tb_Name (SerialNo)",
    "create table if not exists tb_Record (\r\n"
    "  Seq integer primary key,\r\n"
    "  Type text not null,\r\n"
    "  Tier integer,\r\n"
    "  Line text not null,\r\n"
    "  Hash text not null\r\n"
    ")",
    "create table if not exists tb_SealedList (\r\n"
    "  Version integer primary key,\r\n"
    "  Sha256 text not null,\r\n"
    "  Head text not null,\r\n"
    "  Document text not null\r\n"
    ")",
    "create table if not exists tb_RecordState (\r\n"
    "  id integer primary key check (id = 1),\r\n"
    "  ListChanged integer not null default 0,\r\n"
    "  NextSerialNo integer not null default 1\r\n"
    ")",
    "insert or ignore into tb_RecordState(id) values (1)",
    "create table if not exists tb_RecordReleased (SerialNo integer not null)",
    // The machine's secret of a list sealed in the public-seed mode: made at the seal, made public at the end.
    "create table if not exists tb_SealSecret (\r\n"
    "  id integer primary key check (id = 1),\r\n"
    "  Secret text not null\r\n"
    ")",
    "create table if not exists tb_RecordRestored (SerialNo integer not null)",
    "create trigger if not exists tr_Name_Added after insert on tb_Name begin\r\n"
    "  update tb_RecordState set ListChanged = 1 where ListChanged = 0;\r\n"
    "end",
    "create trigger if not exists tr_Name_Removed after delete on tb_Name begin\r\n"
    "  update tb_RecordState set ListChanged = 1 where ListChanged = 0;\r\n"
    "end",
    "create trigger if not exists tr_Name_Renamed after update of Title on tb_Name\r\n"
    "  when old.Title is not new.Title begin\r\n"
    "  update tb_RecordState set ListChanged = 1 where ListChanged = 0;\r\n"
    "end",
    // Groups decide who may win what: a change is a change of the list.
    "create trigger if not exists tr_Name_Regrouped after update of Groups on tb_Name\r\n"
    "  when ifnull(old.Groups, '') <> ifnull(new.Groups, '') begin\r\n"
    "  update tb_RecordState set ListChanged = 1 where ListChanged = 0;\r\n"
    "end",
    // A prize taken back outside a round (the prize list's 清空, a tier deleted with its winners): that
    // person may be drawn again, and the record must say so.
    "create trigger if not exists tr_Name_Released after update of PrizeID on tb_Name\r\n"
    "  when old.SerialNo is not null and ifnull(old.PrizeID, '') <> '' and ifnull(new.PrizeID, '') = '' begin\r\n"
    "  insert into tb_RecordReleased(SerialNo) values (old.SerialNo);\r\n"
    "end",
    // A forfeit cleared outside a restart (清空 in the name or prize list): that person may be drawn again.
    "create trigger if not exists tr_Forfeit_Cleared after delete on tb_Forfeit begin\r\n"
    "  insert into tb_RecordRestored(SerialNo) select SerialNo from tb_Name\r\n"
    "    where id = old.NameID and SerialNo is not null;\r\n"
    "end",
    "create trigger if not exists tr_Prize_Added after insert on tb_Prize begin\r\n"
    "  update tb_RecordState set ListChanged = 1 where ListChanged = 0;\r\n"
    "end",
    "create trigger if not exists tr_Prize_Removed after delete on tb_Prize begin\r\n"
    "  update tb_RecordState set ListChanged = 1 where ListChanged = 0;\r\n"
    "end",
    "create trigger if not exists tr_Prize_Changed after update on tb_Prize begin\r\n"
    "  update tb_RecordState set ListChanged = 1 where ListChanged = 0;\r\n"
    "end",
};

void AddColumn(DatabaseConnection& connection, const QString& table, const QString& column, const QString& type)
{
    // A column cannot be added "if not exists": the table's columns are asked first.
    for (ResultTable columns = connection.Query(QStringLiteral("PRAGMA table_info(%1)").arg(table)); !columns.Eof();
         columns.Next()) {
        if (columns.GetFieldValByName(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) == 0)
            return;
    }
    connection.Execute(QStringLiteral("alter table %1 add column %2 %3").arg(table, column, type));
}

void AddRecordTables(DatabaseConnection& connection)
{
    AddColumn(connection, QStringLiteral("tb_Name"), QStringLiteral("SerialNo"), QStringLiteral("integer"));
    // A participant's public groups joined with ";", and a tier's scope as the sealed list writes it.
    AddColumn(connection, QStringLiteral("tb_Name"), QStringLiteral("Groups"), QStringLiteral("text"));
    AddColumn(connection, QStringLiteral("tb_Prize"), QStringLiteral("Scope"), QStringLiteral("text"));
    for (const char* statement : RecordStatements)
        connection.Execute(QString::fromUtf8(statement));
}

} // namespace

void CreateSchema(DatabaseConnection& connection)
{
    for (const char* statement : SchemaStatements)
        connection.Execute(QString::fromUtf8(statement));
    connection.Execute(QString::fromUtf8(ForfeitTableStatement));
    AddRecordTables(connection);
}

void EnsureForfeitTable()
{
    ProgramDatabase connection;
    connection.Execute(QString::fromUtf8(ForfeitTableStatement));
}

void EnsureRecordTables()
{
    ProgramDatabase connection;
    connection.Execute(QStringLiteral("begin immediate"));
    try {
        AddRecordTables(connection);
        connection.Execute(QStringLiteral("commit"));
    } catch (const AppError&) {
        try {
            connection.Execute(QStringLiteral("rollback"));
        } catch (const AppError&) {
        }
        throw;
    }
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
