/*
 * Tests the database helpers against a temporary Data folder that the fixture creates with a keyed
 * database. It covers SQL text building, the exact error texts that queries and statements raise,
 * column kinds and text conversions, and the row ordering helpers. It also covers how foreign,
 * wrongly keyed, missing, unopenable and locked files fail. Calls that throw are checked through
 * ErrorText, while ExecSql and the handlers are checked through the boxes that
 * RecordingUserInterface records. Several tests compare open descriptor counts before and after a
 * failure, so a failure that leaves the file open shows up.
 */
#include "store/SqliteHelper.h"
#include "app/AppError.h"
#include "store/KeyDerivation.h"
#include "store/LuckyHelper.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets a fresh temporary program folder with its database (m_folder) and a recorder of
// every box and question shown (m_ui); both are members, so they last for the whole test.
class Database : public testing::Test
{
protected:
    // Runs setup SQL on a separate connection that lives only for this call and is opened with the
    // program's key, so the helpers under test see the rows it wrote.
    static void Run(const QString& sql)
    {
        DatabaseConnection connection;
        connection.Open(AppFilePath(DatabaseFile), DatabaseKey());
        connection.Execute(sql);
    }
    // Collects one named column from every row in the query's order by reading until Eof; a query
    // with no rows gives an empty list.
    static QStringList Column(const QString& sql, const QString& name)
    {
        ResultTable table = SelectTable(sql, DatabaseFile);
        QStringList values;
        while (!table.Eof()) {
            values << table.GetFieldValByName(name);
            table.Next();
        }
        return values;
    }

    TempExeFolder m_folder;
    RecordingUserInterface m_ui;
};

} // namespace

TEST_F(Database, StatementsAreJoinedWithCrLfAfterEveryLine)
{
    // SqlLines keeps each line's own spaces and ends every line, the last one included, with CR
    // LF.
    EXPECT_EQ(SqlLines({QStringLiteral(" a "), QStringLiteral("b")}), QStringLiteral(" a \r\nb\r\n"));
    // SqlLiteral wraps the text in single quotes and doubles any inner quote, and a null string
    // becomes the empty literal.
    EXPECT_EQ(SqlLiteral(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(SqlLiteral(QString()), QStringLiteral("''"));
    // The database file lives under Data in the fixture's folder.
    EXPECT_EQ(AppFilePath(DatabaseFile), m_folder.Path() + QStringLiteral("Data/Data.dll"));
}

TEST_F(Database, FailuresCarryTheExactTexts)
{
    const QString missingTable = SqlLines({QStringLiteral(" select * "), QStringLiteral(" from tb_Missing ")});
    // A failed query's text is the heading, then the engine code and its meaning, then the SQL in
    // double quotes, then the engine's message, with CR between the parts.
    EXPECT_EQ(ErrorText([&] { (void)SelectTable(missingTable, DatabaseFile); }),
              QStringLiteral("Error executing SQL.\rError [1]: SQL error or missing database.\r\"") + missingTable +
                  QStringLiteral("\": no such table: tb_Missing"));
    // SQL made only of a comment compiles to no statement, which gives the prepare text instead of
    // the engine text.
    EXPECT_EQ(ErrorText([] { (void)SelectTable(QStringLiteral("  -- nothing"), DatabaseFile); }),
              QStringLiteral("Could not prepare SQL statement"));

    // tb_Name is empty in a new database; reading a field of an empty result and reading past the
    // end fail with different texts.
    ResultTable empty = SelectTable(QStringLiteral("select id from tb_Name"), DatabaseFile);
    EXPECT_TRUE(empty.Eof());
    EXPECT_FALSE(empty.Next());
    EXPECT_EQ(ErrorText([&] { (void)empty.GetFieldValByName(QStringLiteral("id")); }),
              QStringLiteral("Field id Not found. Empty dataset"));
    EXPECT_EQ(ErrorText([&] { (void)empty.FieldAsInteger(0); }), QStringLiteral("Table is at End of File"));

    // One row holds a text and a real column: an unknown name fails, the text is not an integer,
    // and the real 1.5 reads as the integer 1. After Next moves past the only row, lookups by name
    // fail as at end of file.
    ResultTable one = SelectTable(QStringLiteral("select 'a' as T, 1.5 as R"), DatabaseFile);
    EXPECT_EQ(ErrorText([&] { (void)one.GetFieldValByName(QStringLiteral("Nope")); }),
              QStringLiteral("Field not found in dataset: Nope"));
    EXPECT_EQ(ErrorText([&] { (void)one.FieldAsInteger(0); }), QStringLiteral("Not an integer or numeric field"));
    EXPECT_EQ(one.FieldAsInteger(1), 1);
    EXPECT_TRUE(one.Next());
    EXPECT_EQ(ErrorText([&] { (void)one.GetFieldValByName(QStringLiteral("T")); }),
              QStringLiteral("Table is at End of File"));
    // None of these throwing calls shows a box.
    EXPECT_TRUE(m_ui.shown.empty());
}

TEST_F(Database, ExecSqlShowsOneMessageAndReturnsFalse)
{
    // The first row succeeds, so the second insert with the same id fails on the primary key.
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into tb_Name(id, Title) values(1, 'a')"), DatabaseFile));
    // The count is taken after the successful insert, so any descriptor that a failure leaves
    // behind shows up at the end.
    const int descriptors = OpenFileDescriptorCount();
    const QString duplicate = QStringLiteral("insert into tb_Name(id, Title) values(1, 'b')");
    EXPECT_FALSE(ExecSql(duplicate, DatabaseFile));
    EXPECT_FALSE(ExecSql(QStringLiteral("delete from tb_Missing"), DatabaseFile));
    // Each failed ExecSql shows exactly one box and returns false instead of throwing.
    ASSERT_EQ(m_ui.shown.size(), 2u);
    EXPECT_EQ(m_ui.shown[0].kind, QStringLiteral("message"));
    // Every box says first in Chinese what happened, the engine's text after it.
    EXPECT_EQ(m_ui.shown[0].text,
              QStringLiteral("保存失败：数据库操作失败\n\nError executing SQL statement.\rError [19]: Abort due to "
                             "contraint violation.\r\"") +
                  duplicate + QStringLiteral("\": UNIQUE constraint failed: tb_Name.id"));
    // A missing table is engine code 1 under the same Chinese reason; only the start of the text
    // is checked.
    EXPECT_TRUE(
        m_ui.shown[1].text.startsWith(QStringLiteral("保存失败：数据库操作失败\n\nError executing SQL.\rError [1]: ")));
    EXPECT_EQ(OpenFileDescriptorCount(), descriptors) << "a failed statement left the file open";
}

TEST_F(Database, ColumnKindsAndConversions)
{
    // The declared types cover several type names plus an untyped column u. The second insert is
    // all nulls, to check what each kind reads as when it holds nothing.
    Run(QStringLiteral("create table t (i INTEGER, b boolean, n NUMERIC, f FLOAT, d DOUBLE, r REAL, x BLOB, "
                       "v varchar(50), s INT, u)"));
    Run(QStringLiteral("insert into t values (42, 1, 5.0, 2.5, 0.1, -3, x'e5bca0', 'text', 7, 'free')"));
    Run(QStringLiteral("insert into t values (null, null, null, null, null, null, null, null, null, null)"));

    // select * is widened with a computed count, a bare null and an alias through the table alias
    // n, to see which kind each one gets.
    ResultTable table = SelectTable(QStringLiteral("select *, (select count(*) from t) as c, null as z, n.i as alias "
                                                   "from t n"),
                                    DatabaseFile);
    // The expected kinds are listed in column order. boolean counts as Integer, and NUMERIC,
    // FLOAT, DOUBLE and REAL count as Real, while INT, varchar and the untyped column are Text.
    // The count is Integer, the bare null is Null, and the alias keeps the Integer of i.
    const std::vector<std::pair<const char*, ColumnKind>> kinds = {
        {"i", ColumnKind::Integer},     {"b", ColumnKind::Integer}, {"n", ColumnKind::Real},    {"f", ColumnKind::Real},
        {"d", ColumnKind::Real},        {"r", ColumnKind::Real},    {"x", ColumnKind::Blob},    {"v", ColumnKind::Text},
        {"s", ColumnKind::Text},        {"u", ColumnKind::Text},    {"c", ColumnKind::Integer}, {"z", ColumnKind::Null},
        {"alias", ColumnKind::Integer},
    };
    ASSERT_EQ(table.ColumnNames().size(), static_cast<qsizetype>(kinds.size()));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(table.ColumnNames()[static_cast<qsizetype>(i)], QString::fromLatin1(kinds[i].first));
        EXPECT_EQ(table.Kind(static_cast<int>(i)), kinds[i].second) << kinds[i].first;
    }

    struct Expect
    {
        const char* column;
        const char* first;
        const char* nullRow;
    };
    // Some names are given in another letter case (I, C, ALIAS) to show that lookup ignores case.
    // Reals print without a needless fraction (5.0 reads as 5), and the blob reads back as the
    // text shown. On the null row, numeric kinds read 0 while text, blob and null kinds read
    // empty.
    const Expect values[] = {
        {"I", "42", "0"}, {"b", "1", "0"}, {"n", "5", "0"},      {"f", "2.5", "0"}, {"d", "0.1", "0"},
        {"r", "-3", "0"}, {"x", "张", ""}, {"v", "text", ""},    {"s", "7", ""},    {"u", "free", ""},
        {"C", "2", "2"},  {"z", "", ""},   {"ALIAS", "42", "0"},
    };
    for (const Expect& e : values) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(table.GetFieldValByName(QString::fromLatin1(e.column)), QString::fromUtf8(e.first));
    }
    // The null row's first column is an Integer, and FieldAsInteger also reads it as 0.
    ASSERT_TRUE(table.Next());
    EXPECT_EQ(table.FieldAsInteger(0), 0);
    for (const Expect& e : values) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(table.GetFieldValByName(QString::fromLatin1(e.column)), QString::fromUtf8(e.nullRow));
    }
}

TEST_F(Database, TextValuesSurviveTheRoundTrip)
{
    // The values include quotes, SQL-like text, embedded NULs, a character outside the basic
    // plane, a full-width space, a 10000-character value and edge spaces. Each goes through
    // SqlLiteral into a literal and must come back unchanged.
    const QString values[] = {
        QStringLiteral("O'Neil"),
        QStringLiteral("'; drop table tb_Name; --"),
        QString::fromUtf16(u"a\0b\0", 4),
        QString(1, QChar(u'\0')),
        QStringLiteral("🎉 抽奖 \u3000 \"quoted\""),
        QString(10000, u'长'),
        QStringLiteral("  leading and trailing  "),
    };
    for (const QString& value : values)
        ASSERT_TRUE(AddParticipant(SqlLiteral(value)));
    EXPECT_TRUE(m_ui.shown.empty());
    // Ordering by id follows insertion order, so the stored list lines up with values; NameExists
    // must also find each value by its exact text.
    const QStringList stored = Column(QStringLiteral("select Title from tb_Name order by id"), QStringLiteral("Title"));
    ASSERT_EQ(stored.size(), static_cast<qsizetype>(std::size(values)));
    for (qsizetype i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i], values[i]) << i;
        EXPECT_TRUE(NameExists(values[i])) << i;
    }
}

TEST_F(Database, RecordExistsFoldsAsciiLettersOnly)
{
    // Two titles use only ASCII letters and one starts with a non-ASCII letter, to show where case
    // folding stops.
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("abc"))));
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("Zhang"))));
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("ärger"))));
    struct Case
    {
        const char* value;
        bool ignoreCase;
        bool found;
    };
    // With ignoreCase, ASCII letters match in any case (ABC finds abc), but ä and Ä stay
    // different: ÄRGER misses while äRGER finds ärger. Without ignoreCase matching is exact, and a
    // prefix such as ab never matches a whole title.
    const Case cases[] = {
        {"ABC", true, true},   {"abc", true, true},    {"ABC", false, false}, {"abc", false, true},
        {"zhang", true, true}, {"ÄRGER", true, false}, {"äRGER", true, true}, {"ab", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(
            RecordExists(QStringLiteral("tb_Name"), QStringLiteral("Title"), QString::fromUtf8(c.value), c.ignoreCase),
            c.found);
    }
}

TEST_F(Database, SelectMaxAndThePlusOne)
{
    // An empty table's maximum reads as 0, so the next place is 1; with Sorts 4 and 2 it becomes 4
    // + 1 = 5.
    EXPECT_EQ(SelectMax(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), DatabaseFile), 0);
    EXPECT_EQ(SelectMaxPlusOne(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), DatabaseFile), 1);
    Run(QStringLiteral("insert into tb_Prize(Title, Sort) values('a', 4), ('b', 2)"));
    EXPECT_EQ(SelectMaxPlusOne(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), DatabaseFile), 5);
}

TEST_F(Database, MovingRowsUpAndDown)
{
    struct Case
    {
        const char* name;
        const char* sorts; // Sort of the rows with ids 1, 2, ...
        bool up;
        int id;
        const char* expected;
    };
    // Each case fills tb_Prize with the listed Sorts, moves one row by id and reads all Sorts back
    // by id. For example, 1,2,3 with id 3 moved up ends as 1,3,2: the moved row takes place 2 and
    // the row that held it goes to 3. At either end nothing changes; gaps and shared places give
    // the listed results.
    const Case cases[] = {
        {"up", "1,2,3", true, 3, "1,3,2"},
        {"up from the first place does nothing", "1,2,3", true, 1, "1,2,3"},
        {"down", "1,2,3", false, 1, "2,1,3"},
        {"down from the last place does nothing", "1,2,3", false, 3, "1,2,3"},
        {"up over a gap", "1,3", true, 2, "1,2"},
        {"up past two rows holding the same place", "1,2,2,3", true, 4, "1,3,3,2"},
        {"down over a gap", "1,3,5", false, 2, "1,4,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(QStringLiteral("delete from tb_Prize"));
        // Clearing sqlite_sequence lets the next rows get ids 1, 2, ... again, which sorts[c.id -
        // 1] relies on to pass the moved row's current Sort.
        Run(QStringLiteral("delete from sqlite_sequence"));
        const QStringList sorts = QString::fromLatin1(c.sorts).split(u',');
        for (const QString& sort : sorts)
            Run(QStringLiteral("insert into tb_Prize(Title, Sort) values('p', %1)").arg(sort));
        const QString id = QString::number(c.id);
        const QString value = sorts[c.id - 1];
        if (c.up)
            MoveRowUp(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), id, value);
        else
            MoveRowDown(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), id, value);
        EXPECT_EQ(Column(QStringLiteral("select Sort from tb_Prize order by id"), QStringLiteral("Sort")).join(u','),
                  QString::fromLatin1(c.expected));
    }
    // A Sort value that is not an integer throws with this text.
    EXPECT_EQ(ErrorText([] {
                  MoveRowUp(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), QStringLiteral("1"),
                            QStringLiteral("x"));
              }),
              QStringLiteral("'x' is not a valid integer value"));
    EXPECT_TRUE(m_ui.shown.empty());
}

TEST_F(Database, ForeignOrBrokenFilesFailWithTheEngineText)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // The case is 8 KiB of one repeated byte, which the engine does not accept as a database file.
    QByteArray notADatabase(8192, 'x');
    const Case cases[] = {{"random bytes", notADatabase}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the fixture's database with the case's bytes.
        WriteFile(m_folder.DataPath(QStringLiteral("Data.dll")), c.bytes);
        const int descriptors = OpenFileDescriptorCount();
        const QString sql = QStringLiteral("select * from tb_Name");
        EXPECT_EQ(ErrorText([&] { (void)SelectTable(sql, DatabaseFile); }),
                  QStringLiteral("Error executing SQL.\rError [26]: File opened that is not a database file.\r\"") +
                      sql + QStringLiteral("\": file is encrypted or is not a database"));
        // Adding a participant fails as well, no descriptor stays open, and the file's bytes are
        // left exactly as written.
        EXPECT_FALSE(AddParticipant(SqlLiteral(QStringLiteral("x"))));
        EXPECT_EQ(OpenFileDescriptorCount(), descriptors);
        EXPECT_EQ(ReadFile(m_folder.DataPath(QStringLiteral("Data.dll"))), c.bytes) << "the file was changed";
    }
}

TEST_F(Database, AFileKeyedWithAnotherKeyIsRefused)
{
    // A second file is created with another passphrase and then put in place of the program's
    // database.
    const QString other = m_folder.DataPath(QStringLiteral("Other.dll"));
    {
        // The block scope ends this connection before the file is renamed.
        DatabaseConnection connection;
        connection.Open(other, QByteArrayLiteral("Another"));
        connection.Execute(QStringLiteral("create table tb_Name (id integer primary key, Title text)"));
    }
    QFile::remove(m_folder.DataPath(QStringLiteral("Data.dll")));
    ASSERT_TRUE(QFile::rename(other, m_folder.DataPath(QStringLiteral("Data.dll"))));
    // The program's key cannot read the file, which the engine reports as code 26, the same code
    // as for a file that is no database.
    EXPECT_TRUE(ErrorText([] { (void)NameExists(QStringLiteral("x")); })
                    .startsWith(QStringLiteral("Error executing SQL.\rError [26]: File opened that is not a database "
                                               "file.\r")));
}

TEST_F(Database, AMissingDatabaseIsCreatedEmptyByTheEngine)
{
    // With no file present, opening still succeeds and the engine makes an empty file, so the
    // first query fails on the missing table instead of on the open.
    QFile::remove(m_folder.DataPath(QStringLiteral("Data.dll")));
    EXPECT_TRUE(
        ErrorText([] { (void)NameExists(QStringLiteral("x")); }).endsWith(QStringLiteral("no such table: tb_Name")));
    EXPECT_TRUE(QFileInfo::exists(m_folder.DataPath(QStringLiteral("Data.dll"))));
}

TEST_F(Database, AnOpenThatFailsNamesTheFile)
{
    // The folder does not exist, so the file cannot be made there; the message quotes the path
    // with the platform's separators.
    const QString path = m_folder.Path() + QStringLiteral("missing/Data.dll");
    DatabaseConnection connection;
    EXPECT_EQ(ErrorText([&] { connection.Open(path, DatabaseKey()); }),
              QStringLiteral("Failed to open database \"%1\" : unable to open database file")
                  .arg(QDir::toNativeSeparators(path)));
}

// Another process holding the file: no busy time-out, the engine's texts, nothing half-written.
TEST_F(Database, ALockedDatabaseFailsAtOnce)
{
    // One row is committed first, to show that the later failures leave it alone.
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("before"))));
    DatabaseConnection holder;
    holder.Open(AppFilePath(DatabaseFile), DatabaseKey());
    // begin immediate takes the write lock, so another writer fails, and the holder's insert stays
    // uncommitted.
    holder.Execute(QStringLiteral("begin immediate"));
    holder.Execute(QStringLiteral("insert into tb_Name(Title) values('pending')"));

    const QString insert = SqlLines({QStringLiteral(" insert into tb_Name(Title) "), QStringLiteral(" values('x')")});
    // The insert fails at once with engine code 5 instead of waiting, and shows a single box.
    EXPECT_FALSE(ExecSql(insert, DatabaseFile));
    ASSERT_EQ(m_ui.shown.size(), 1u);
    // The common failure first in Chinese, the engine's own text after it.
    EXPECT_EQ(
        m_ui.shown[0].text,
        QStringLiteral("保存失败：文件被其他程序占用，请关闭其他程序后重试\n\nError executing SQL statement.\rError "
                       "[5]: The database file is locked.\r\"") +
            insert + QStringLiteral("\": database is locked"));
    // Neither the failed insert nor the holder's uncommitted row is visible to a reader.
    EXPECT_EQ(Column(QStringLiteral("select Title from tb_Name"), QStringLiteral("Title")),
              QStringList{QStringLiteral("before")});

    // While the stage is up a box may be read by the hall: the same reason and engine text, no SQL.
    SetStageUp(true);
    // Puts the stage flag back when the test returns, even if an assertion below ends it early, so
    // later code starts with the stage down.
    const auto stageDown = qScopeGuard([] { SetStageUp(false); });
    m_ui.shown.clear();
    // With the stage up, the SQL in quotes is dropped and the engine message follows the code text
    // directly.
    EXPECT_FALSE(ExecSql(insert, DatabaseFile));
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(
        m_ui.shown[0].text,
        QStringLiteral("保存失败：文件被其他程序占用，请关闭其他程序后重试\n\nError executing SQL statement.\rError "
                       "[5]: The database file is locked.\rdatabase is locked"));

    // A query that cannot even read the schema fails with the query texts; a handler's box says why first.
    holder.Execute(QStringLiteral("commit"));
    // The first pending row is committed. begin exclusive then blocks readers too, so even a
    // select cannot read the schema.
    holder.Execute(QStringLiteral("begin exclusive"));
    holder.Execute(QStringLiteral("insert into tb_Name(Title) values('pending 2')"));
    const auto select = [] { (void)SelectTable(QStringLiteral("select * from tb_Name"), DatabaseFile); };
    // Thrown directly, the text is only the prepare failure. RunHandler catches it, returns false
    // and shows one box that puts the locked-file reason first.
    EXPECT_EQ(ErrorText(select), QStringLiteral("Could not prepare SQL statement"));
    m_ui.shown.clear();
    EXPECT_FALSE(RunHandler(select));
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].text,
              QStringLiteral("文件被其他程序占用，请关闭其他程序后重试\n\nCould not prepare SQL statement"));
    // After rollback the file is readable again; a missing table through a handler shows the
    // general database reason and, with the stage still up, no SQL.
    holder.Execute(QStringLiteral("rollback"));
    m_ui.shown.clear();
    EXPECT_FALSE(RunHandler([] { (void)SelectTable(QStringLiteral("select * from tb_Missing"), DatabaseFile); }));
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_TRUE(m_ui.shown[0].text.startsWith(QStringLiteral("数据库操作失败\n\nError executing SQL.\rError [")))
        << m_ui.shown[0].text.toStdString();
    EXPECT_FALSE(m_ui.shown[0].text.contains(QStringLiteral("select"))) << "no SQL on the stage";
    // Only the row committed before begin exclusive survives beside the first row; the second
    // pending row was rolled back.
    EXPECT_EQ(Column(QStringLiteral("select Title from tb_Name order by id"), QStringLiteral("Title")),
              (QStringList{QStringLiteral("before"), QStringLiteral("pending")}));
}

// Every query the program runs fails with the same texts, whether its rows are copied (SelectTable) or
// handed over one at a time (ForEachRow, the long lists, the bulk runs' checks): a lock met while rows are
// read is "Could not prepare SQL statement", any other failure then "Could not retrieve data".
TEST_F(Database, EveryQueryFailsWithTheQueryTexts)
{
    ASSERT_TRUE(AddParticipant(SqlLiteral(QStringLiteral("x"))));
    // These are the two ways rows are read: copied into a ResultTable, or visited one at a time by
    // ForEachRow with a callback that does nothing.
    const std::function<void(const QString&)> readers[] = {
        [](const QString& sql) { (void)SelectTable(sql, DatabaseFile); },
        [](const QString& sql) {
            ForEachRow(
                sql, [](const PreparedStatement&) {}, DatabaseFile);
        },
    };
    // An integer overflow is met only when the row is computed.
    const QString failing = QStringLiteral("select abs(-9223372036854775807 - 1) as A from tb_Name");
    for (const auto& read : readers) {
        const QString text = ErrorText([&] { read(failing); });
        EXPECT_TRUE(text.startsWith(QStringLiteral("Could not retrieve data.\rError [1]"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("integer overflow"))) << text.toStdString();
    }

    // A lock taken between compiling and stepping, as a bulk run's statements meet another program.
    ProgramDatabase reader;
    // Both statements are compiled before the other connection takes its exclusive lock, so the
    // failure happens at Step.
    PreparedStatement titles(reader, QStringLiteral("select Title from tb_Name"));
    PreparedStatement insert(reader, QStringLiteral("insert into tb_Name(Title) values('y')"));
    DatabaseConnection holder;
    holder.Open(AppFilePath(DatabaseFile), DatabaseKey());
    holder.Execute(QStringLiteral("begin exclusive"));
    // A query that steps into the lock gets the same prepare text that SelectTable gave above.
    EXPECT_EQ(ErrorText([&] { (void)titles.Step(); }), QStringLiteral("Could not prepare SQL statement"));
    EXPECT_TRUE(ErrorText([&] { (void)insert.Step(); }).startsWith(QStringLiteral("Error executing SQL statement.")))
        << "a statement that is no query keeps its own text";
    holder.Execute(QStringLiteral("rollback"));
}

#ifndef _WIN32 // this machine's sqlcipher command-line client
// The key is derived once per file salt and handed to the engine in raw form; a file the engine's own
// client keyed with the passphrase opens the same way.
TEST_F(Database, TheRawKeyOpensWhatThePassphraseMade)
{
    // Known-answer check of the derivation for a fixed passphrase and salt.
    EXPECT_EQ(
        DeriveFileKey(QByteArrayLiteral("Another"), QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")).toHex(),
        QByteArray("ab482ab99e628ac8ef24519ac84f2a8ffe63d77978e8d413842bbba3de0aa175"));
    const QString fresh = m_folder.DataPath(QStringLiteral("fresh.dll"));
    // For a path with no file yet, the passphrase itself is returned unchanged.
    EXPECT_EQ(EngineKeyFor(fresh, DatabaseKey()), DatabaseKey()) << "a new file is keyed from the passphrase";
    const QByteArray raw = EngineKeyFor(AppFilePath(DatabaseFile), DatabaseKey());
    // For the existing database the key is in blob form, x'...': 2 + 64 hex digits + 1 = 67
    // characters, which is 32 key bytes.
    EXPECT_TRUE(raw.startsWith("x'") && raw.endsWith("'") && raw.size() == 67) << raw.constData();

    const QString client = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    // The test needs the sqlcipher client on the search path and fails if it is absent.
    ASSERT_FALSE(client.isEmpty());
    QProcess process;
    process.start(client, {fresh});
    ASSERT_TRUE(process.waitForStarted());
    // The client keys the new file with the passphrase, creates a table and inserts one row;
    // closing its input ends the session.
    process.write("PRAGMA key='" + DatabaseKey() +
                  "';\ncreate table tb_Name(id integer primary key, Title text);\n"
                  "insert into tb_Name(Title) values('from the client');\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    DatabaseConnection connection;
    // Opening through the program's own connection must read the client's row back.
    connection.Open(fresh, DatabaseKey());
    const ResultTable table = connection.Query(QStringLiteral("select Title from tb_Name"));
    EXPECT_EQ(table.GetFieldValByName(QStringLiteral("Title")), QStringLiteral("from the client"));
}
#endif
