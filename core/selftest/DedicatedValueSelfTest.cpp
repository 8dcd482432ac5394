/*
 * CDDDedicatedValue's self-test writes nothing to the stream and reports success.
 */
#include "core/model/DDDedicatedValue.h"

bool CDDDedicatedValue::TestObject(std::ostream&)
{
    return true;
}
