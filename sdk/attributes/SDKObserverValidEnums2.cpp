#include "sdk/attributes/SDKObserverValidEnums2.h"

#include "platform/com/SafeArray.h"
#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverValidEnums2::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverValidEnums2::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const auto enumerators = NewEnumerators(object, Sent(), m_set);
    if (!enumerators)
        return false;
    if (enumerators->empty()) {
        payload.Clear();
        return true;
    }
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(enumerators->size()));
    payload = plat::CVariant::Array(VT_BSTR, array);
    for (LONG index = 0; index < static_cast<LONG>(enumerators->size()); ++index) {
        const auto& enumerator = (*enumerators)[static_cast<std::size_t>(index)];
        if (!enumerator)
            continue;
        LONG value = 0;
        plat::CBstr description;
        enumerator->get_Value(&value);
        enumerator->get_Description(description.Out());
        const std::string number = std::to_string(value);
        const std::u16string text = std::u16string(number.begin(), number.end()) + u":" + EnglishText(description.Get());
        plat::CBstr element(text);
        SafeArrayPutElement(array, &index, element.Get());
    }
    return true;
}

bool CSDKObserverValidEnums2::IsNews(const VARIANT& /*payload*/)
{
    return true;
}

bool CSDKObserverValidEnums2::PushForm(plat::CVariant& form) const
{
    if (StoredPayload().vt == VT_EMPTY)
        return false;
    form = StoredPayload();
    return true;
}
