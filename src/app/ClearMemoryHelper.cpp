/*
 * Gives freed heap memory back to the system on glibc builds, then runs pending UI events.
 */
#include "app/ClearMemoryHelper.h"

#include "app/UserInterface.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void TrimWorkingSet()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    ProcessPendingEvents();
}
