#include "platform/ui/host/EventInfo.h"

#include "platform/base/CaseFold.h"

namespace plat {

CVariant* CEventInfo::Parameter(std::u16string_view name)
{
    for (auto& [parameterName, value] : m_parameters)
        if (EqualNoCase(parameterName, name))
            return &value;
    return nullptr;
}

} // namespace plat
