#pragma once

#include <QSize>
#include <QString>

// The pictures the stage shows (backgrounds, prizes): a modern key visual or a photo straight from a camera
// is accepted; beyond these limits a picture would take the stage's memory and time (8,000 pixels each way
// is 256 MB once decoded).
namespace PictureLimits {

inline constexpr qint64 MaxBytes = 20LL * 1024 * 1024;
inline constexpr int MaxSide = 8000;

// Why a picture is refused, or empty text when it is accepted. kind names it for the operator ("背景图片",
// "奖品图片"); bytes is its file's size; pixels as read from its header, invalid when unknown.
[[nodiscard]] QString RefusalText(const QString& kind, qint64 bytes, QSize pixels);

} // namespace PictureLimits
