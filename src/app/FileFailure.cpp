/*
 * Turns the English failure texts of the system, Windows and the engine into Chinese words by
 * matching them against a fixed table. FileFailureText and DatabaseFailureReason both build on
 * FileFailureReason and treat its empty result as an unknown reason.
 */
#include "app/FileFailure.h"

#include <array>
#include <utility>

QString FileFailureReason(const QString& systemReason)
{
    // The system's texts (strerror's, Windows' and the engine's) as they begin.
    static const std::array<std::pair<const char*, const char*>, 9> known = {{
        {"No space left on device", "磁盘已满"},
        {"There is not enough space on the disk", "磁盘已满"},
        {"database or disk is full", "磁盘已满"},
        {"Disk quota exceeded", "磁盘已满（超出配额）"},
        {"Read-only file system", "文件是只读的"},
        {"attempt to write a readonly database", "文件是只读的"},
        {"Permission denied", "没有写入权限"},
        {"Access is denied", "没有写入权限"},
        {"database is locked", "文件被其他程序占用"},
    }};
    // Matches anywhere in the text, ignoring case, and the first row that matches wins. For
    // example, "write failed: No space left on device" gives 磁盘已满.
    for (const auto& [english, chinese] : known) {
        if (systemReason.contains(QLatin1String(english), Qt::CaseInsensitive))
            return QString::fromUtf8(chinese);
    }
    return QString();
}

QString FileFailureText(const QString& systemReason)
{
    const QString chinese = FileFailureReason(systemReason);
    // For example, "Permission denied" becomes 没有写入权限（Permission denied）.
    return chinese.isEmpty() ? systemReason : chinese + QStringLiteral("（") + systemReason + QStringLiteral("）");
}

QString DatabaseFailureReason(const QString& engineReason)
{
    const QString chinese = FileFailureReason(engineReason);
    // An unknown engine text is replaced rather than shown, unlike FileFailureText.
    if (chinese.isEmpty())
        return QStringLiteral("数据库操作失败");
    // The one failure the operator can mend at once, by closing the other program.
    if (engineReason.contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
        return chinese + QStringLiteral("，请关闭其他程序后重试");
    return chinese;
}
