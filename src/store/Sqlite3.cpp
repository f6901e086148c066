/*
 * Binds the SQLite engine at run time from a library file given by path. LoadEngineLibrary loads
 * it with QLibrary and checks that every required export resolves, unloading and rethrowing if one
 * is missing. It then probes the optional exports and casts the subset the program calls into the
 * typed EngineEntryPoints table. All state sits in one file-level Binding: the lookup functions
 * resolve from its library, Engine() hands out its table, and UnloadEngineLibrary resets both.
 * ResultCodeText turns result codes into English text.
 */
#include "store/Sqlite3.h"

#include "app/AppError.h"

#include <QLibrary>

#include <array>
#include <memory>

namespace {

// Resolved in this order; the first one missing stops the binding.
constexpr std::array RequiredEntryPoints{
    "sqlite3_open",
    "sqlite3_open16",
    "sqlite3_close",
    "sqlite3_exec",
    "sqlite3_libversion",
    "sqlite3_errmsg",
    "sqlite3_errcode",
    "sqlite3_free",
    "sqlite3_get_table",
    "sqlite3_free_table",
    "sqlite3_complete",
    "sqlite3_last_insert_rowid",
    "sqlite3_interrupt",
    "sqlite3_busy_handler",
    "sqlite3_busy_timeout",
    "sqlite3_changes",
    "sqlite3_total_changes",
    "sqlite3_prepare",
    "sqlite3_prepare_v2",
    "sqlite3_prepare16",
    "sqlite3_prepare16_v2",
    "sqlite3_bind_blob",
    "sqlite3_bind_text",
    "sqlite3_bind_text16",
    "sqlite3_bind_double",
    "sqlite3_bind_int",
    "sqlite3_bind_int64",
    "sqlite3_bind_null",
    "sqlite3_clear_bindings",
    "sqlite3_bind_parameter_index",
    "sqlite3_bind_parameter_name",
    "sqlite3_bind_parameter_count",
    "sqlite3_column_count",
    "sqlite3_column_name",
    "sqlite3_column_name16",
    "sqlite3_column_decltype",
    "sqlite3_column_decltype16",
    "sqlite3_step",
    "sqlite3_data_count",
    "sqlite3_memory_used",
    "sqlite3_column_blob",
    "sqlite3_column_bytes",
    "sqlite3_column_bytes16",
    "sqlite3_column_double",
    "sqlite3_column_int",
    "sqlite3_column_text",
    "sqlite3_column_text16",
    "sqlite3_column_type",
    "sqlite3_column_int64",
    "sqlite3_finalize",
    "sqlite3_reset",
    "sqlite3_backup_init",
    "sqlite3_backup_step",
    "sqlite3_backup_finish",
    "sqlite3_backup_remaining",
    "sqlite3_backup_pagecount",
    "sqlite3_enable_shared_cache",
    "sqlite3_create_collation",
    "sqlite3_create_collation16",
    "sqlite3_create_function",
    "sqlite3_result_blob",
    "sqlite3_result_double",
    "sqlite3_result_error",
    "sqlite3_result_error16",
    "sqlite3_result_int",
    "sqlite3_result_int64",
    "sqlite3_result_null",
    "sqlite3_result_text",
    "sqlite3_result_text16",
    "sqlite3_result_text16be",
    "sqlite3_result_text16le",
    "sqlite3_result_value",
    "sqlite3_user_data",
    "sqlite3_aggregate_context",
    "sqlite3_value_blob",
    "sqlite3_value_bytes",
    "sqlite3_value_bytes16",
    "sqlite3_value_double",
    "sqlite3_value_int",
    "sqlite3_value_int64",
    "sqlite3_value_text",
    "sqlite3_value_text16",
    "sqlite3_value_text16be",
    "sqlite3_value_text16le",
    "sqlite3_value_type",
    "sqlite3_set_authorizer",
    "sqlite3_update_hook",
};

// These are probed after the required ones, and a missing one is no error.
constexpr std::array OptionalEntryPoints{
    "sqlite3_table_column_metadata",
    "sqlite3_enable_load_extension",
    "sqlite3_load_extension",
    "sqlite3_key",
    "sqlite3_rekey",
};

// A null library means nothing is loaded, and entry then holds only nulls. lastLoadError is
// written only by a refused load.
struct Binding
{
    std::unique_ptr<QLibrary> library;
    EngineEntryPoints entry;
    QString lastLoadError;
};

// This is the one binding that every function in this file reads and changes.
Binding g_binding;

// Slot is deduced from the field, so each generic pointer is cast to that field's own signature; a
// null stays null.
template <typename Slot> void Assign(Slot& slot, EngineProcedure procedure)
{
    slot = reinterpret_cast<Slot>(procedure);
}

} // namespace

// QLibrary::resolve answers null for a missing export, and with no library the lookup answers null
// without resolving.
EngineProcedure FindEntryPoint(const char* name) noexcept
{
    if (!g_binding.library)
        return nullptr;
    return g_binding.library->resolve(name);
}

EngineProcedure RequireEntryPoint(const char* name)
{
    if (const EngineProcedure procedure = FindEntryPoint(name))
        return procedure;
    throw AppError(QStringLiteral("Cannot get procedure \"%1\" address.").arg(QLatin1StringView(name)));
}

// An already loaded library answers true at once and the path is ignored, even if it names another
// file.
bool LoadEngineLibrary(const QString& path)
{
    if (g_binding.library)
        return true;
    auto library = std::make_unique<QLibrary>(path);
    // The refused QLibrary is destroyed with its unique_ptr, and g_binding is left as it was apart
    // from the error text.
    if (!library->load()) {
        g_binding.lastLoadError = library->errorString();
        return false;
    }
    // Stored before the checks, because RequireEntryPoint resolves through g_binding.library.
    g_binding.library = std::move(library);
    try {
        for (const char* name : RequiredEntryPoints)
            (void)RequireEntryPoint(name);
    } catch (...) {
        // Unloads and clears the binding, so a failed check leaves nothing loaded, then rethrows
        // the AppError naming the export.
        UnloadEngineLibrary();
        throw;
    }
    for (const char* name : OptionalEntryPoints)
        (void)FindEntryPoint(name);

    // Every required export resolved above, so these slots are filled; key stays null when the
    // optional sqlite3_key is absent.
    EngineEntryPoints& e = g_binding.entry;
    Assign(e.open, FindEntryPoint("sqlite3_open"));
    Assign(e.close, FindEntryPoint("sqlite3_close"));
    Assign(e.errcode, FindEntryPoint("sqlite3_errcode"));
    Assign(e.errmsg, FindEntryPoint("sqlite3_errmsg"));
    Assign(e.prepare16_v2, FindEntryPoint("sqlite3_prepare16_v2"));
    Assign(e.step, FindEntryPoint("sqlite3_step"));
    Assign(e.reset, FindEntryPoint("sqlite3_reset"));
    Assign(e.finalize, FindEntryPoint("sqlite3_finalize"));
    Assign(e.column_count, FindEntryPoint("sqlite3_column_count"));
    Assign(e.column_name16, FindEntryPoint("sqlite3_column_name16"));
    Assign(e.column_decltype16, FindEntryPoint("sqlite3_column_decltype16"));
    Assign(e.column_type, FindEntryPoint("sqlite3_column_type"));
    Assign(e.column_int64, FindEntryPoint("sqlite3_column_int64"));
    Assign(e.column_double, FindEntryPoint("sqlite3_column_double"));
    Assign(e.column_text16, FindEntryPoint("sqlite3_column_text16"));
    Assign(e.column_text, FindEntryPoint("sqlite3_column_text"));
    Assign(e.column_blob, FindEntryPoint("sqlite3_column_blob"));
    Assign(e.column_bytes, FindEntryPoint("sqlite3_column_bytes"));
    Assign(e.column_bytes16, FindEntryPoint("sqlite3_column_bytes16"));
    Assign(e.busy_timeout, FindEntryPoint("sqlite3_busy_timeout"));
    Assign(e.busy_handler, FindEntryPoint("sqlite3_busy_handler"));
    Assign(e.bind_text16, FindEntryPoint("sqlite3_bind_text16"));
    Assign(e.bind_int64, FindEntryPoint("sqlite3_bind_int64"));
    Assign(e.bind_text, FindEntryPoint("sqlite3_bind_text"));
    Assign(e.create_function, FindEntryPoint("sqlite3_create_function"));
    Assign(e.user_data, FindEntryPoint("sqlite3_user_data"));
    Assign(e.value_type, FindEntryPoint("sqlite3_value_type"));
    Assign(e.value_int64, FindEntryPoint("sqlite3_value_int64"));
    Assign(e.result_int64, FindEntryPoint("sqlite3_result_int64"));
    Assign(e.result_null, FindEntryPoint("sqlite3_result_null"));
    Assign(e.changes, FindEntryPoint("sqlite3_changes"));
    Assign(e.key, FindEntryPoint("sqlite3_key"));
    return true;
}

// A later successful load does not clear this text.
QString EngineLoadErrorText()
{
    return g_binding.lastLoadError;
}

void UnloadEngineLibrary()
{
    // Destroying a QLibrary does not unload the library, so unload is called explicitly before
    // reset.
    if (g_binding.library)
        g_binding.library->unload();
    g_binding.library.reset();
    // Clears the table so that no pointer into the unloaded library remains.
    g_binding.entry = EngineEntryPoints{};
}

bool EngineLibraryLoaded() noexcept
{
    return g_binding.library != nullptr;
}

// Throws until a load has succeeded, so callers never get the all-null table.
const EngineEntryPoints& Engine()
{
    if (!g_binding.library)
        throw AppError(QStringLiteral("SQLite library is not loaded"));
    return g_binding.entry;
}

QString ResultCodeText(int code)
{
    static constexpr std::array<const char*, 27> texts{
        "Successful result",
        "SQL error or missing database",
        "An internal logic error in SQLite",
        "Access permission denied",
        "Callback routine requested an abort",
        "The database file is locked",
        "A table in the database is locked",
        "A malloc() failed",
        "Attempt to write a readonly database",
        "Operation terminated by sqlite3_interrupt()",
        "Some kind of disk I/O error occurred",
        "The database disk image is malformed",
        "(Internal Only) Table or record not found",
        "Insertion failed because database is full",
        "Unable to open the database file",
        "Database lock protocol error",
        "Database is empty",
        "The database schema changed",
        "Too much data for one row of a table",
        "Abort due to contraint violation",
        "Data type mismatch",
        "Library used incorrectly",
        "Uses OS features not supported on host",
        "Authorization denied",
        "Auxiliary database format error",
        "2nd parameter to sqlite3_bind out of range",
        "File opened that is not a database file",
    };
    // Codes 0 to 26 index the table directly, so 5 gives "The database file is locked". 100 and
    // 101 have their own texts, and any other code, such as 27 or a negative one, gives the
    // Unknown text with its number.
    if (code >= 0 && code < static_cast<int>(texts.size()))
        return QString::fromLatin1(texts[static_cast<std::size_t>(code)]);
    if (code == SQLITE_ROW)
        return QStringLiteral("sqlite3_step() has another row ready");
    if (code == SQLITE_DONE)
        return QStringLiteral("sqlite3_step() has finished executing");
    return QStringLiteral("Unknown SQLite Error Code \"%1\"").arg(code);
}
