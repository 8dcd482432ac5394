/*
 * Holds the per-thread depth of member reads, which CReadNesting raises and lowers, and the
 * wrong-marker throw.
 */
#include "core/model/DDOwnedMember.h"

#include "core/values/SerializeException.h"

namespace ddmember {

namespace {

thread_local int tReadNesting = 0;

} // namespace

void ThrowWrongMarker()
{
    throw ESerializeException(kSerializeWrongSignature, "Deserialize", "Deserialize_Object");
}

CReadNesting::CReadNesting()
{
    // The check comes before the increment, so a throw leaves the count unchanged, and the
    // destructor never runs for that object.
    if (tReadNesting >= kMaxReadNesting)
        throw ESerializeException(kSerializeWrongSignature, "Deserialize", "Objects nested too deeply");
    ++tReadNesting;
}

CReadNesting::~CReadNesting()
{
    --tReadNesting;
}

} // namespace ddmember
