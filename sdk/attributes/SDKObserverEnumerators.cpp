/*
 * Sends the enumerators of an enumerator-type variable as a one-dimensional array, and only when
 * NewEnumerators finds the set new. m_set holds the set last reported, and that call updates it.
 */
#include "sdk/attributes/SDKObserverEnumerators.h"

#include "platform/com/SafeArray.h"
#include "sdk/attributes/ObserverPayloads.h"

bool CSDKObserverEnumerators::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverEnumerators::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const auto enumerators = observer_payloads::NewEnumerators(object, Sent(), m_set);
    if (!enumerators)
        return false;
    // An empty set still counts as news and goes out as VT_EMPTY rather than as an empty array.
    if (enumerators->empty()) {
        payload.Clear();
        return true;
    }
    SAFEARRAY* array = SafeArrayCreateVector(ElementType(), 0, static_cast<ULONG>(enumerators->size()));
    payload = plat::CVariant::Array(ElementType(), array);
    for (LONG index = 0; index < static_cast<LONG>(enumerators->size()); ++index) {
        // Null enumerators leave their slots as the array was created. The element type and how
        // each element is written are left to ElementType and PutElement.
        if (const auto& enumerator = (*enumerators)[static_cast<std::size_t>(index)])
            PutElement(*array, index, *enumerator);
    }
    return true;
}

bool CSDKObserverEnumerators::IsNews(const VARIANT& /*payload*/)
{
    return true;
}

bool CSDKObserverEnumerators::PushForm(plat::CVariant& form) const
{
    return PushStoredIfAny(form);
}
