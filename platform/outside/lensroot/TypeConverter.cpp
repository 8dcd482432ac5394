// The dispatch list of this interface, compiled once for the library.
#include "platform/outside/lensroot/TypeConverter.h"

joinery::CMemberList<ITypeConverter> joinery::SDispatchOf<ITypeConverter>::Members()
{
    using I = ITypeConverter;
    return {Method<I, &I::GetControlProgID>(u"GetControlProgID", 1)};
}
