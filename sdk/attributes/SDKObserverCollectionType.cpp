/*
 * Reports the object kind of the definition of a collection's first member as a VT_I4, for
 * collection definitions only. A missing member set, first member or definition builds no payload
 * at all.
 */
#include "sdk/attributes/SDKObserverCollectionType.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverCollectionType::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKCollectionDef;
}

bool CSDKObserverCollectionType::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    plat::CComPtr<ICDDMemberSet> members = MemberSetOf(object);
    if (!members)
        return false;
    plat::CComPtr<IUnknown> enumeration;
    members->get__NewEnum(enumeration.Out());
    plat::CComPtr<ICDDDefinition> definition;
    bool first = true;
    // Only the first element is queried for ICDDMember. The walk still runs to the end, but later
    // elements change nothing, and a first element that is no member leaves the definition null.
    ForEachElement(enumeration.Get(), [&](IDispatch* item) {
        plat::CComPtr<ICDDMember> member;
        if (first && item)
            item->QueryInterface(ICDDMember::kIid, member.OutVoid());
        if (member)
            member->get_Definition(definition.Out());
        first = false;
    });
    if (!definition)
        return false;
    i_enumDDObjectKind kind = i_ddoKUndefined;
    definition->get_Kind(&kind);
    // Kinds outside 0 to 9 are sent as -1.
    payload = plat::CVariant(static_cast<LONG>(kind >= 0 && kind <= 9 ? kind : -1));
    return true;
}
