#include "store/KeyDerivation.h"

#include "app/AppError.h"

#include <QFile>

#include <openssl/evp.h>

#include <map>
#include <mutex>
#include <utility>

namespace {

constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
constexpr int Rounds = 64000;
constexpr std::size_t CacheLimit = 16;

} // namespace

QByteArray DeriveFileKey(const QByteArray& passphrase, const QByteArray& salt)
{
    QByteArray key(KeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), static_cast<int>(passphrase.size()),
                               reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                               Rounds, KeyBytes, reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw AppError(QStringLiteral("Cannot encrypt database"));
    return key;
}

QByteArray EngineKeyFor(const QString& path, const QByteArray& passphrase)
{
    QByteArray salt;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            salt = file.read(SaltBytes);
    }
    if (salt.size() < SaltBytes)
        return passphrase;

    // A handful of files is ever opened in one run; the bound only keeps odd files from piling up. The
    // draw reads its next pool on a thread of its own, so the cache is shared between threads.
    static std::mutex guard;
    static std::map<std::pair<QByteArray, QByteArray>, QByteArray> cache;
    const std::lock_guard lock(guard);
    if (cache.size() > CacheLimit)
        cache.clear();
    auto& entry = cache[{passphrase, salt}];
    if (entry.isEmpty())
        entry = "x'" + DeriveFileKey(passphrase, salt).toHex() + "'";
    return entry;
}
