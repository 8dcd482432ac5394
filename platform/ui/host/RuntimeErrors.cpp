/*
 * Maps the error numbers that controls raise to their standard texts, and raises one as the
 * thread's error through RaiseError with the number wrapped by VbError.
 */
#include "platform/ui/host/RuntimeErrors.h"

#include "platform/com/ErrorInfo.h"

namespace plat {

std::u16string_view CRuntimeErrors::StandardText(std::uint32_t number)
{
    switch (number) {
    case kVbInvalidProcedureCall:
        return u"Invalid procedure call or argument";
    case kVbOverflow:
        return u"Overflow";
    case kVbSubscriptOutOfRange:
        return u"Subscript out of range";
    case kVbTypeMismatch:
        return u"Type mismatch";
    case kVbObjectNotSet:
        return u"Object variable or With block variable not set";
    case kVbInvalidUseOfNull:
        return u"Invalid use of Null";
    case kVbObjectAlreadyLoaded:
        return u"Object already loaded";
    case kVbInvalidPropertyValue:
        return u"Invalid property value";
    case kVbInvalidPicture:
        return u"Invalid picture";
    default:
        return {};
    }
}

HRESULT CRuntimeErrors::Raise(std::uint32_t number, std::u16string_view source, std::u16string_view description)
{
    // An empty description takes the standard text, which is empty for an unknown number:
    // Raise(380, u"Scale") describes "Invalid property value".
    return RaiseError(VbError(number), source, description.empty() ? StandardText(number) : description);
}

} // namespace plat
