#pragma once

#include <QString>

// The reason a file operation failed, as the operator reads it: the system's common failures in Chinese
// (磁盘已满, 文件是只读的, 没有写入权限, 文件被其他程序占用, ...), the system's own words kept after it as a detail.
// A reason it does not know is returned as it was given.
[[nodiscard]] QString FileFailureText(const QString& systemReason);
// The Chinese words alone, or empty text when the reason is none of the common failures.
[[nodiscard]] QString FileFailureReason(const QString& systemReason);
// A database failure's reason as a box begins: the common failures in Chinese ("文件被其他程序占用，请关闭其他程序后
// 重试", "磁盘已满"), any other "数据库操作失败".
[[nodiscard]] QString DatabaseFailureReason(const QString& engineReason);
