/*
 * Adds to CDDSlotIndex the check on variable slots and the text and XML forms. Position, storage
 * and the binary form come from the base class.
 */
#include "core/model/DDSlot.h"

#include "core/model/DDCollectionSupport.h"

#include <ostream>

CDDSlot::CDDSlot() = default;

CDDSlot::CDDSlot(std::int32_t number) : CDDSlotIndex(number) {}

CDDSlot::CDDSlot(const CDDDefinition& variable) : CDDSlotIndex(variable) {}

CDDSlot::CDDSlot(const CDDSlot& other) = default;

CDDSlot& CDDSlot::operator=(const CDDSlot& other) = default;

CDDSlot::~CDDSlot() = default;

void CDDSlot::putVariable(const CDDDefinition& variable)
{
    // StoreVariable leaves the number as it was. A slot built with 3 keeps number 3 after this
    // call, but it then compares by its variable.
    if (variable.getKind() == ddoKVariableDef)
        StoreVariable(variable);
}

CStrPP CDDSlot::ToString(int level) const
{
    if (level == 0)
        return CStrPP();
    CStrPP text;
    // The type picks the single field written; for ddiTUnknown the number is left out.
    if (getType() == ddiTIndex)
        text << "SLOT{Number:" << getNumber();
    else if (getType() == ddiTName)
        text << "SLOT{Name:" << VariableName();
    text << "}";
    return text;
}

void CDDSlot::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDSlot.FromString");
}

void CDDSlot::ToXML(std::ostream& stream) const
{
    stream << "<SLOT>";
    if (getType() == ddiTIndex)
        stream << "<SLOT_NUMBER_INDEX SLOT_NUMBER = \"" << getNumber() << "\"/>";
    else if (getType() == ddiTName)
        stream << "<SLOT_NAME_INDEX SLOT_NAME = \"" << VariableName() << "\"/>";
    stream << "</SLOT>";
}
