#pragma once

#include <QByteArray>
#include <QString>

// The engine derives the file key from the passphrase and the file's salt on every keyed open (PBKDF2,
// 64,000 rounds: tens of milliseconds). This derives it once per process and salt and hands the engine
// the raw key form x'...' instead, which it uses as is. Derived keys live in memory only.

// The raw key for the database at path, or the passphrase itself when the file has no salt yet (a new
// or empty file, which the engine keys and salts from the passphrase).
[[nodiscard]] QByteArray EngineKeyFor(const QString& path, const QByteArray& passphrase);

// PBKDF2-HMAC-SHA1 with the engine's parameters (64,000 rounds, 32 bytes).
[[nodiscard]] QByteArray DeriveFileKey(const QByteArray& passphrase, const QByteArray& salt);
