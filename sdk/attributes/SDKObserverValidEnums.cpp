#include "sdk/attributes/SDKObserverValidEnums.h"

#include "platform/com/SafeArray.h"
#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverValidEnums::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverValidEnums::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const auto enumerators = NewEnumerators(object, Sent(), m_set);
    if (!enumerators)
        return false;
    if (enumerators->empty()) {
        payload.Clear();
        return true;
    }
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(enumerators->size()));
    payload = plat::CVariant::Array(VT_I4, array);
    for (LONG index = 0; index < static_cast<LONG>(enumerators->size()); ++index) {
        LONG value = 0;
        if (const auto& enumerator = (*enumerators)[static_cast<std::size_t>(index)])
            enumerator->get_Value(&value);
        SafeArrayPutElement(array, &index, &value);
    }
    return true;
}

bool CSDKObserverValidEnums::IsNews(const VARIANT& /*payload*/)
{
    return true;
}

bool CSDKObserverValidEnums::PushForm(plat::CVariant& form) const
{
    if (StoredPayload().vt == VT_EMPTY)
        return false;
    form = StoredPayload();
    return true;
}
