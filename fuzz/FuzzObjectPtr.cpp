// Reads a top object from arbitrary bytes the way objects cross apartments:
// the int32 signature of a CDDObjectPtr, then an empty pointer reads the rest
// and creates the object's class from its frame. Any bytes must end in an
// object or in an error of the core; the sanitizers catch everything else.
// What was read must also survive writing and reading it again, copying,
// showing and comparing.
#include "core/model/DDObjectPtr.h"
#include "core/values/CommonException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string BytesOf(const CDDObjectPtr& pointer)
{
    std::ostringstream out;
    pointer.Serialize(out);
    return out.str();
}

void ReadInto(const std::string& bytes, CDDObjectPtr& pointer)
{
    std::istringstream in(bytes);
    CDDPersistent::ReadExpected(in, pointer, "Deserialize", "Deserialize_Object");
}

// What a read object is used for next: its texts, its XML and comparing it.
// These may refuse damaged values with an error of the core, nothing else.
void ShowAndCompare(const CDDObjectPtr& read, const CDDObjectPtr& copy)
{
    const CDDObject* object = read.getcPtr();
    if (!object)
        return;
    try {
        std::ostringstream xml;
        object->ObjectToXML(xml);
        object->ToString(3);
        (void)(*object == *copy.getcPtr());
    } catch (const ECommonException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDDObjectPtr read;
    try {
        ReadInto(std::string(reinterpret_cast<const char*>(data), size), read);
    } catch (const ECommonException&) {
        return 0;
    }
    // Writing what was read and reading it back must work, and give an
    // object of the same size (text-keyed sets may change their order).
    const std::string written = BytesOf(read);
    CDDObjectPtr again;
    try {
        ReadInto(written, again);
    } catch (const ECommonException&) {
        std::abort();
    }
    if (BytesOf(again).size() != written.size() || again.getID() != read.getID())
        std::abort();
    const CDDObjectPtr copy(read);
    if (BytesOf(copy) != written)
        std::abort();
    ShowAndCompare(read, copy);
    return 0;
}
