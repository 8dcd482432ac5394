/*
 * Renders an index as text and as XML, choosing by its type: the number for ddiTIndex, the
 * variable's name for ddiTName.
 */
#include "core/model/DDIndex.h"

#include "core/model/DDCollectionSupport.h"

#include <ostream>

CDDIndex::CDDIndex() = default;

CDDIndex::CDDIndex(std::int32_t number) : CDDSlotIndex(number) {}

CDDIndex::CDDIndex(const CDDDefinition& variable) : CDDSlotIndex(variable) {}

CDDIndex::CDDIndex(const CDDIndex& other) = default;

CDDIndex& CDDIndex::operator=(const CDDIndex& other) = default;

CDDIndex::~CDDIndex() = default;

// The level is ignored, and a type that is neither ddiTIndex nor ddiTName yields an empty string
// rather than an error.
CStrPP CDDIndex::ToString(int) const
{
    CStrPP text;
    if (getType() == ddiTIndex)
        text << "INDEX{Number:" << getNumber() << "}";
    else if (getType() == ddiTName)
        text << "INDEX{Name:" << VariableName() << "}";
    return text;
}

void CDDIndex::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDIndex.FromString");
}

void CDDIndex::ToXML(std::ostream& stream) const
{
    // Number 4 gives <BLOCKINDEX BLOCK_NUMBER ="4"/>; any other type writes nothing, so the
    // enclosing XML has no index element.
    if (getType() == ddiTIndex)
        stream << "<BLOCKINDEX BLOCK_NUMBER =\"" << getNumber() << "\"/>";
    else if (getType() == ddiTName)
        stream << "<BLOCKINDEX BLOCK_NAME =\"" << VariableName() << "\"/>";
}
