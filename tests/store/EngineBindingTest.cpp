/*
 * Checks how the database engine is bound at run time: loading a shared library by path, resolving
 * its entry points by name, and unloading it. The tests also check that a failed bind leaves
 * nothing loaded, that a plain engine without the key interface makes every store operation fail
 * with one error and without leaking open files, and that result codes map to fixed texts. The
 * tests share process-wide engine state, so each one that changes it unloads again at the end.
 */
#include "store/LuckyHelper.h"
#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(EngineBinding, LoadsOnceAndResolvesByName)
{
    // A failed load leaves nothing loaded, and lookups return null rather than failing.
    EXPECT_FALSE(LoadEngineLibrary(QStringLiteral("/nonexistent/qoxel.so")));
    EXPECT_FALSE(EngineLibraryLoaded());
    EXPECT_EQ(FindEntryPoint("sqlite3_open"), nullptr);

    ASSERT_TRUE(LoadEngineLibrary(QStringLiteral(VARNELO_TEST_ENGINE)));
    // Once a library is loaded, later load calls report success without trying the new path.
    EXPECT_TRUE(LoadEngineLibrary(QStringLiteral("/nonexistent/qoxel.so"))) << "a loaded library is kept";
    EXPECT_NE(FindEntryPoint("sqlite3_key"), nullptr);
    EXPECT_NE(FindEntryPoint("sqlite3_update_hook"), nullptr);
    EXPECT_EQ(FindEntryPoint("sqlite3_no_such_thing"), nullptr);
    // Unlike FindEntryPoint, RequireEntryPoint raises an error that names the missing procedure.
    EXPECT_EQ(ErrorText([] { (void)RequireEntryPoint("sqlite3_no_such_thing"); }),
              QStringLiteral("Cannot get procedure \"sqlite3_no_such_thing\" address."));
    UnloadEngineLibrary();
    EXPECT_FALSE(EngineLibraryLoaded());
}

TEST(EngineBinding, ALibraryWithoutTheEntryPointsStopsTheBinding)
{
#ifdef _WIN32
    const QString withoutEngine = QStringLiteral("kernel32.dll");
#else
    const QString withoutEngine = QStringLiteral("libm.so.6");
#endif
    // The load fails at the first required entry point that is missing, and the library is not
    // kept.
    EXPECT_EQ(ErrorText([&withoutEngine] { (void)LoadEngineLibrary(withoutEngine); }),
              QStringLiteral("Cannot get procedure \"sqlite3_open\" address."));
    EXPECT_FALSE(EngineLibraryLoaded());
}

#ifndef _WIN32 // the plain engine is this machine's
// The system's plain SQLite has every required entry point but no key interface.
TEST(EngineBinding, PlainSqliteFailsEveryOperation)
{
    // The folder is created while the keyed engine is still bound, so the database file exists
    // before the plain engine is swapped in.
    TempExeFolder folder; // creates the keyed database with the real engine
    UnloadEngineLibrary();
    ASSERT_TRUE(LoadEngineLibrary(QStringLiteral(VARNELO_TEST_PLAIN_SQLITE)));
    EXPECT_EQ(FindEntryPoint("sqlite3_key"), nullptr);

    RecordingUserInterface ui;
    // Counting descriptors before and after shows that each failed operation released whatever it
    // opened.
    const int descriptors = OpenFileDescriptorCount();
    const QString expected = QStringLiteral("Loaded SQLite library does not support database encryption");
    EXPECT_EQ(ErrorText([] { (void)SelectTable(QStringLiteral("select 1"), DatabaseFile); }), expected);
    EXPECT_EQ(ErrorText([] { (void)ExecSql(QStringLiteral("delete from tb_Name"), DatabaseFile); }), expected);
    EXPECT_EQ(ErrorText([] { (void)NameExists(QStringLiteral("x")); }), expected);
    EXPECT_EQ(
        ErrorText([] { (void)SelectMaxPlusOne(QStringLiteral("tb_Prize"), QStringLiteral("Sort"), DatabaseFile); }),
        expected);
    EXPECT_EQ(ErrorText([] { (void)AddParticipant(SqlLiteral(QStringLiteral("x"))); }), expected);
    EXPECT_TRUE(ui.shown.empty()) << "open errors reach the caller, not a message box";
    EXPECT_EQ(OpenFileDescriptorCount(), descriptors);
    UnloadEngineLibrary();
}
#endif

TEST(EngineBinding, ResultCodeTexts)
{
    // Codes not in the table, including negative and extended codes such as 2067, fall back to the
    // generic text with the number quoted.
    const std::pair<int, const char*> cases[] = {
        {0, "Successful result"},
        {1, "SQL error or missing database"},
        {5, "The database file is locked"},
        {19, "Abort due to contraint violation"},
        {26, "File opened that is not a database file"},
        {100, "sqlite3_step() has another row ready"},
        {101, "sqlite3_step() has finished executing"},
        {27, "Unknown SQLite Error Code \"27\""},
        {-1, "Unknown SQLite Error Code \"-1\""},
        {2067, "Unknown SQLite Error Code \"2067\""},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ResultCodeText(code), QString::fromLatin1(text)) << code;
}
