#pragma once

#include <QString>

// The reason a file operation failed, as the operator reads it: the system's common failures in Chinese
// (磁盘已满, 文件是只读的, 没有写入权限, 文件被其他程序占用, ...), the system's own words kept after it as a detail.
// A reason it does not know is returned as it was given.
[[nodiscard]] QString FileFailureText(const QString& systemReason);
// The Chinese words alone, or empty text when the reason is none of the common failures.
[[nodiscard]] QString FileFailureReason(const QString& systemReason);
// A statement's failure as a box shows it: the common failures first in Chinese ("保存失败：磁盘已满"), the
// engine's full text after it as the detail; any other failure as the engine's text alone.
[[nodiscard]] QString StatementFailureText(const QString& engineText, const QString& engineReason);
