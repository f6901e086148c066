#pragma once

#include <QIcon>

// The built-in pictures and icons are compiled into the gui library; this makes them reachable.
void LoadBuiltinPictures();

// The 20 × 20 icons the buttons of every window show by index (imgButton of the draw window):
// 0 refresh, 1 add, 2 delete/cancel, 3 edit, 4 clear, ..., 9 up, 10 down, 11 save.
[[nodiscard]] QIcon ButtonIcon(int index);
