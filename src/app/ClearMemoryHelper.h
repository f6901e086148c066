#pragma once

// Gives the memory pages the process no longer uses back to the system, then lets pending UI events run.
void TrimWorkingSet();
