// Reads typed serialised-object buffers from arbitrary bytes, as the GUI and
// communication calls receive them: the first byte chooses the class
// (definition, named-variant set, typed value, definition list, data-item
// list: the classes that cross typed but are no top objects), the rest is
// the buffer. Any bytes must end in an object or in an error of the core;
// what was read must write and read back to the same size.
#include "core/com/ObjectHolder.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionList.h"
#include "core/model/DDNamedVariantSet.h"
#include "core/values/CommonException.h"
#include "core/values/DDCommonVariant.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

template <typename T>
void ReadTyped(const std::uint8_t* data, std::size_t size)
{
    dtm::TypedObjectHolder<T> holder;
    try {
        holder.ReadFrom(static_cast<LONG>(size), data);
    } catch (const ECommonException&) {
        return;
    }
    std::ostringstream written;
    holder.Get().Serialize(written);
    const std::string bytes = written.str();
    dtm::TypedObjectHolder<T> again;
    try {
        again.ReadFrom(static_cast<LONG>(bytes.size()), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    } catch (const ECommonException&) {
        std::abort();
    }
    std::ostringstream rewritten;
    again.Get().Serialize(rewritten);
    if (rewritten.str().size() != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t* buffer = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 5) {
    case 0:
        ReadTyped<CDDDefinition>(buffer, length);
        break;
    case 1:
        ReadTyped<CDDNamedVariantSet>(buffer, length);
        break;
    case 2:
        ReadTyped<CDDCommonVariant>(buffer, length);
        break;
    case 3:
        ReadTyped<CDDDefinitionList>(buffer, length);
        break;
    default:
        ReadTyped<CDDDataItemList>(buffer, length);
        break;
    }
    return 0;
}
