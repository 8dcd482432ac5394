/*
 * Keeps one program-wide counter, returned by reference so callers can raise and read it.
 */
#include "core/processing/tests/TestLibraryProbe.h"

int& DestroyedInformationCount()
{
    static int count = 0;
    return count;
}
