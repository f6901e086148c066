#pragma once

#include <QString>

class DatabaseConnection;

// Creates the tables, view and indexes on an open connection.
void CreateSchema(DatabaseConnection& connection);

// Adds the forfeits table to the program's database when it lacks it (a database made before forfeits
// existed); changes nothing else. Raises DatabaseError.
void EnsureForfeitTable();

// Adds the draw record's tables, column and triggers to the program's database when it lacks them, in
// one transaction; changes nothing else. Raises DatabaseError.
void EnsureRecordTables();

// Creates a new keyed database with the program's tables, view and indexes at path. Refuses to touch
// an existing file; a failure leaves nothing behind. Raises AppError with the reason.
void CreateDatabase(const QString& path);
