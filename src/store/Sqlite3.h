#pragma once

#include <QString>

#include <cstdint>

// The engine's own handles; the program only ever holds pointers to them.
struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

inline constexpr int SQLITE_OK = 0;
inline constexpr int SQLITE_BUSY = 5;
inline constexpr int SQLITE_ROW = 100;
inline constexpr int SQLITE_DONE = 101;

inline constexpr int SQLITE_INTEGER = 1;
inline constexpr int SQLITE_FLOAT = 2;
inline constexpr int SQLITE_TEXT = 3;
inline constexpr int SQLITE_BLOB = 4;
inline constexpr int SQLITE_NULL = 5;

inline constexpr int SQLITE_UTF8 = 1;

// The entry points the program's own paths call, typed. Every other resolved entry point is kept
// only by name (RequireEntryPoint / FindEntryPoint).
struct EngineEntryPoints
{
    int (*open)(const char* fileName, sqlite3** db) = nullptr;
    int (*close)(sqlite3* db) = nullptr;
    int (*errcode)(sqlite3* db) = nullptr;
    const char* (*errmsg)(sqlite3* db) = nullptr;
    int (*prepare16_v2)(sqlite3* db, const void* sql, int bytes, sqlite3_stmt** stmt, const void** tail) = nullptr;
    int (*step)(sqlite3_stmt* stmt) = nullptr;
    int (*reset)(sqlite3_stmt* stmt) = nullptr;
    int (*finalize)(sqlite3_stmt* stmt) = nullptr;
    int (*column_count)(sqlite3_stmt* stmt) = nullptr;
    const void* (*column_name16)(sqlite3_stmt* stmt, int column) = nullptr;
    const void* (*column_decltype16)(sqlite3_stmt* stmt, int column) = nullptr;
    int (*column_type)(sqlite3_stmt* stmt, int column) = nullptr;
    std::int64_t (*column_int64)(sqlite3_stmt* stmt, int column) = nullptr;
    double (*column_double)(sqlite3_stmt* stmt, int column) = nullptr;
    const void* (*column_text16)(sqlite3_stmt* stmt, int column) = nullptr;
    const unsigned char* (*column_text)(sqlite3_stmt* stmt, int column) = nullptr;
    const void* (*column_blob)(sqlite3_stmt* stmt, int column) = nullptr;
    int (*column_bytes)(sqlite3_stmt* stmt, int column) = nullptr;
    int (*column_bytes16)(sqlite3_stmt* stmt, int column) = nullptr;
    int (*busy_timeout)(sqlite3* db, int milliseconds) = nullptr;
    int (*busy_handler)(sqlite3* db, int (*handler)(void* context, int attempt), void* context) = nullptr;
    int (*bind_text16)(sqlite3_stmt* stmt, int index, const void* text, int bytes, void (*destructor)(void*)) = nullptr;
    int (*bind_int64)(sqlite3_stmt* stmt, int index, std::int64_t value) = nullptr;
    int (*bind_text)(sqlite3_stmt* stmt, int index, const char* text, int bytes, void (*destructor)(void*)) = nullptr;
    int (*create_function)(sqlite3* db, const char* name, int arguments, int encoding, void* context,
                           void (*call)(sqlite3_context*, int, sqlite3_value**),
                           void (*step)(sqlite3_context*, int, sqlite3_value**),
                           void (*final)(sqlite3_context*)) = nullptr;
    void* (*user_data)(sqlite3_context* context) = nullptr;
    int (*value_type)(sqlite3_value* value) = nullptr;
    std::int64_t (*value_int64)(sqlite3_value* value) = nullptr;
    void (*result_int64)(sqlite3_context* context, std::int64_t value) = nullptr;
    void (*result_null)(sqlite3_context* context) = nullptr;
    int (*changes)(sqlite3* db) = nullptr;
    // Optional: present only in builds with the key interface.
    int (*key)(sqlite3* db, const void* key, int bytes) = nullptr;
};

using EngineProcedure = void (*)();

// Loads the engine library at a full path and resolves its entry points in their fixed order.
// Returns true at once when a library is already loaded, false when the system loader refuses the
// file (nothing is resolved then). A missing required entry point raises AppError
// "Cannot get procedure "NAME" address." and leaves no library loaded.
bool LoadEngineLibrary(const QString& path);

// The system loader's reason for the last failed LoadEngineLibrary.
[[nodiscard]] QString EngineLoadErrorText();

// The named export of the loaded library; raises "Cannot get procedure "NAME" address." when absent.
[[nodiscard]] EngineProcedure RequireEntryPoint(const char* name);

// The named export, or nullptr when the library lacks it (or none is loaded). Never fails.
[[nodiscard]] EngineProcedure FindEntryPoint(const char* name) noexcept;

// Releases the library and forgets every resolved entry point.
void UnloadEngineLibrary();

[[nodiscard]] bool EngineLibraryLoaded() noexcept;

// The typed entry points of the loaded library; raises AppError when no library is loaded.
[[nodiscard]] const EngineEntryPoints& Engine();

// The English text of an engine result code.
[[nodiscard]] QString ResultCodeText(int code);
