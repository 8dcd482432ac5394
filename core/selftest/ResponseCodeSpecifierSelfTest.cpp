/*
 * Runs no checks: TestObject writes nothing to the stream and returns true.
 */
#include "core/model/DDResponseCodeSpecifier.h"

bool CDDResponseCodeSpecifier::TestObject(std::ostream&)
{
    return true;
}
