#pragma once

// The exported files of the record, read and written as a forger or an auditor would, and what the verifier
// page says of them in a real headless browser.
#include "draw/RecordExport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace RecordFiles {

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QList<QByteArray> RecordLines(const QByteArray& record)
{
    QList<QByteArray> lines = record.split('\n');
    lines.removeLast();
    return lines;
}

inline QJsonObject Entry(const QByteArray& line)
{
    return QJsonDocument::fromJson(line).object();
}

// The lines again as one record, every prev from line `from` on written anew: a forger who rewrote the
// chain after changing a line.
inline QByteArray Rechained(QList<QByteArray> lines, qsizetype from)
{
    for (qsizetype i = std::max<qsizetype>(from, 1); i < lines.size(); ++i) {
        const QByteArray prev = QCryptographicHash::hash(lines[i - 1], QCryptographicHash::Sha256).toHex();
        const qsizetype at = lines[i].indexOf("\"prev\":\"") + 8;
        lines[i].replace(at, 64, prev);
    }
    return lines.join('\n') + '\n';
}

#ifndef _WIN32 // Debian's chromium, which ./dev installs
// What the page says of the folder beside it, read by a real headless browser: the verdict line, or the
// self-test line.
inline QString PageSays(const QString& folder, const QString& query, const char* element)
{
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    EXPECT_FALSE(browser.isEmpty()) << "./dev installs chromium";
    if (browser.isEmpty())
        return QString();
    QTemporaryDir profile;
    QProcess process;
    process.start(
        browser,
        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
         QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
         QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
         QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path(),
         QStringLiteral("--allow-file-access-from-files"), QStringLiteral("--virtual-time-budget=30000"),
         QStringLiteral("--dump-dom"),
         QUrl::fromLocalFile(QDir(folder).filePath(RecordExport::VerifierPageFileName)).toString(QUrl::FullyEncoded) +
             query});
    EXPECT_TRUE(process.waitForFinished(120000));
    const QString dom = QString::fromUtf8(process.readAllStandardOutput());
    const qsizetype at = dom.indexOf(QStringLiteral("id=\"%1\"").arg(QString::fromLatin1(element)));
    if (at < 0)
        return QString();
    const qsizetype from = dom.indexOf(u'>', at) + 1;
    return dom.mid(from, dom.indexOf(u'<', from) - from);
}

#endif

} // namespace RecordFiles
