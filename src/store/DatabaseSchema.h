#pragma once

#include <QString>

class DatabaseConnection;

// Creates the tables, view and indexes on an open connection.
void CreateSchema(DatabaseConnection& connection);

// Creates a new keyed database with the program's tables, view and indexes at path. Refuses to touch
// an existing file; a failure leaves nothing behind. Raises AppError with the reason.
void CreateDatabase(const QString& path);
