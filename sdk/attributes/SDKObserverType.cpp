/*
 * Reports a variable's type as one numeric code, taken from the type kind and, for sized
 * integer-like kinds, from the size. The default change test applies.
 */
#include "sdk/attributes/SDKObserverType.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverType::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverType::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    if (!variable)
        return false;
    const plat::CComPtr<ICDDType> type = TypeOf(*variable);
    // Without a type, size stays 0, which selects the "other" column.
    LONG size = 0;
    if (type)
        type->get_Size(&size);
    payload = plat::CVariant(TypeCode(TypeKindOf(type.Get()), size));
    return true;
}

LONG CSDKObserverType::TypeCode(i_enumDDVariableType kind, LONG size)
{
    // The sized kinds count on by one per size column: 8, 16, 24, other.
    const LONG column = size == 8 ? 0 : size == 16 ? 1 : size == 24 ? 2 : 3;
    switch (kind) {
    case i_ddvTFloat:
        return 1;
    case i_ddvTDouble:
        return 2;
    case i_ddvTInt:
        // Example: a 16-bit integer gives 3 + 1 = 4, and an integer of any unlisted size gives 6.
        return 3 + column;
    case i_ddvTUnsigned:
        // Unsigned codes run from 7 to 10, so codes 11 and 15 are never produced.
        return 7 + column;
    case i_ddvTEnumerator:
        // Example: a 24-bit enumerated type gives 12 + 2 = 14.
        return 12 + column;
    case i_ddvTBitEnumerator:
        return 16 + column;
    case i_ddvTIndex:
        return 24;
    case i_ddvTASCII:
    case i_ddvTPackedASCII:
        // Both ASCII kinds share 26, so the code cannot tell them apart.
        return 26;
    case i_ddvTBitString:
        return 25;
    case i_ddvTDate:
        return 20;
    case i_ddvTTime:
    case i_ddvTDuration:
        return 21;
    case i_ddvTDateAndTime:
        return 22;
    default:
        // All unlisted kinds, including a missing type, give 0.
        return 0;
    }
}
