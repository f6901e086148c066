#pragma once

// Application-wide set-up shared by the program and the tools that measure it: the fonts that stand in
// for the ones the screens name, and Qt's own captions in Chinese.
void PrepareApplication();
