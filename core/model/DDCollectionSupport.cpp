/*
 * Holds the bodies of the collection helpers declared in the header. The two tag writers look only
 * at the name's first character. Each error function builds its exception from fixed texts and
 * throws it at once.
 */
#include "core/model/DDCollectionSupport.h"

#include "core/values/CommonException.h"
#include "core/values/SerializeException.h"
#include "platform/base/HResult.h"

#include <ostream>
#include <stdexcept>

namespace ddcollection {

void WriteStartTag(std::ostream& stream, const char* name)
{
    // An empty name starts with its terminating null, so no tag is written. The name itself is
    // dereferenced, so it must not be null.
    if (*name)
        stream << '<' << name << '>';
}

void WriteEndTag(std::ostream& stream, const char* name)
{
    if (*name)
        stream << "</" << name << '>';
}

void ThrowNotImplemented(const char* source)
{
    throw ECommonException(static_cast<std::uint32_t>(E_NOTIMPL), source, "Method not yet implemented!");
}

void ThrowDuplicateKey()
{
    throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "DDCommonSet.Add", "Set Required unique key value!");
}

void ThrowNoElementKey()
{
    throw ECommonException(static_cast<std::uint32_t>(E_ACCESSDENIED), "ExtractKey", "Use function Add(key, value).");
}

void ThrowNegativeCount(const char* description)
{
    throw ESerializeException(kSerializeWrongSignature, "Deserialize", description);
}

void ThrowOutOfRange()
{
    throw std::out_of_range("vector");
}

} // namespace ddcollection
