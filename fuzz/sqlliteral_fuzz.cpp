// Any text through SqlLiteral into the real engine and back: stored intact, and no text changes what
// the statement does (one row in, the table still there).
#include "FuzzSupport.h"

#include "store/Sqlite3.h"
#include "store/SqliteHelper.h"

#include <QTemporaryDir>

namespace {
QTemporaryDir* g_dir = nullptr;
DatabaseConnection* g_db = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir dir; // removed at exit
    g_dir = &dir;
    if (!LoadEngineLibrary(QStringLiteral(VARNELO_FUZZ_ENGINE)))
        __builtin_trap();
    g_db = new DatabaseConnection;
    g_db->Open(g_dir->path() + QStringLiteral("/fuzz.db"), QByteArray());
    g_db->Execute(QStringLiteral("pragma synchronous = off"));
    g_db->Execute(QStringLiteral("create table t (id integer primary key, v text)"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = FuzzText(data, size);
    g_db->Execute(QStringLiteral("delete from t"));
    g_db->Execute(
        SqlLines({QStringLiteral(" insert into t(v) "), QStringLiteral(" values(") + SqlLiteral(text) + u')'}));
    ResultTable rows = g_db->Query(QStringLiteral("select v from t"));
    FUZZ_CHECK(rows.Count() == 1);
    FUZZ_CHECK(rows.GetFieldValByName(QStringLiteral("v")) == text);
    return 0;
}
