/*
 * Maps class names to the static TestObject of each object-model class, so a caller can list them
 * all or look one up by name. The table is a constexpr array of name and function-pointer pairs.
 * SelfTestEntries hands out a span over it, and FindSelfTest searches any span for an exact name.
 * Neither keeps state, so they can be called in any order and any number of times.
 */
#include "core/selftest/SelfTestRegistry.h"

#include "core/model/DDArgument.h"
#include "core/model/DDArray.h"
#include "core/model/DDBitEnumerator.h"
#include "core/model/DDBlock.h"
#include "core/model/DDCollection.h"
#include "core/model/DDCommand.h"
#include "core/model/DDConnection.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDDedicatedValue.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDDomain.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDEditDisplayItem.h"
#include "core/model/DDElement.h"
#include "core/model/DDEnumerator.h"
#include "core/model/DDIndex.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMember.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDMethod.h"
#include "core/model/DDMethodClass.h"
#include "core/model/DDOutputStatusClass.h"
#include "core/model/DDParameter.h"
#include "core/model/DDProgram.h"
#include "core/model/DDRecord.h"
#include "core/model/DDReference.h"
#include "core/model/DDReferencePath.h"
#include "core/model/DDRefresh.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDSlot.h"
#include "core/model/DDStatusClass.h"
#include "core/model/DDStringOption.h"
#include "core/model/DDSubType.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionRef.h"
#include "core/model/DDType.h"
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableClass.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDVariableList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/values/DDCommonVariant.h"

#include <algorithm>

namespace {

// &C::TestObject converts to a plain bool(*)(std::ostream&) only because each TestObject is a
// static member with that signature. Adding a class means including its header above and adding a
// row whose name is typed by hand, since nothing ties the string to the type. As a constexpr
// array, the table is filled before any code runs, so a lookup during another file's static
// initialisation already sees every row.
constexpr SSelfTestEntry kSelfTestEntries[] = {
    {"CDDArgument", &CDDArgument::TestObject},
    {"CDDArray", &CDDArray::TestObject},
    {"CDDBitEnumerator", &CDDBitEnumerator::TestObject},
    {"CDDBlock", &CDDBlock::TestObject},
    {"CDDCollection", &CDDCollection::TestObject},
    {"CDDCommand", &CDDCommand::TestObject},
    {"CDDCommonVariant", &CDDCommonVariant::TestObject},
    {"CDDConnection", &CDDConnection::TestObject},
    {"CDDDataItem", &CDDDataItem::TestObject},
    {"CDDDedicatedValue", &CDDDedicatedValue::TestObject},
    {"CDDDefinition", &CDDDefinition::TestObject},
    {"CDDDomain", &CDDDomain::TestObject},
    {"CDDEditDisplay", &CDDEditDisplay::TestObject},
    {"CDDEditDisplayItem", &CDDEditDisplayItem::TestObject},
    {"CDDElement", &CDDElement::TestObject},
    {"CDDEnumerator", &CDDEnumerator::TestObject},
    {"CDDIndex", &CDDIndex::TestObject},
    {"CDDItemArray", &CDDItemArray::TestObject},
    {"CDDMember", &CDDMember::TestObject},
    {"CDDMenu", &CDDMenu::TestObject},
    {"CDDMenuItem", &CDDMenuItem::TestObject},
    {"CDDMethod", &CDDMethod::TestObject},
    {"CDDMethodClass", &CDDMethodClass::TestObject},
    {"CDDOutputStatusClass", &CDDOutputStatusClass::TestObject},
    {"CDDParameter", &CDDParameter::TestObject},
    {"CDDProgram", &CDDProgram::TestObject},
    {"CDDRecord", &CDDRecord::TestObject},
    {"CDDReference", &CDDReference::TestObject},
    {"CDDReferencePath", &CDDReferencePath::TestObject},
    {"CDDRefresh", &CDDRefresh::TestObject},
    {"CDDResponseCode", &CDDResponseCode::TestObject},
    {"CDDResponseCodes", &CDDResponseCodes::TestObject},
    {"CDDResponseCodeSpecifier", &CDDResponseCodeSpecifier::TestObject},
    {"CDDSlot", &CDDSlot::TestObject},
    {"CDDStatusClass", &CDDStatusClass::TestObject},
    {"CDDStringOption", &CDDStringOption::TestObject},
    {"CDDSubType", &CDDSubType::TestObject},
    {"CDDTransaction", &CDDTransaction::TestObject},
    {"CDDTransactionDef", &CDDTransactionDef::TestObject},
    {"CDDTransactionRef", &CDDTransactionRef::TestObject},
    {"CDDType", &CDDType::TestObject},
    {"CDDUnit", &CDDUnit::TestObject},
    {"CDDVariable", &CDDVariable::TestObject},
    {"CDDVariableClass", &CDDVariableClass::TestObject},
    {"CDDVariableItem", &CDDVariableItem::TestObject},
    {"CDDVariableList", &CDDVariableList::TestObject},
    {"CDDWriteAsOne", &CDDWriteAsOne::TestObject},
};

} // namespace

// The span views the static array itself, so the span and any entry pointer taken from it stay
// valid for the whole run of the program.
std::span<const SSelfTestEntry> SelfTestEntries()
{
    return kSelfTestEntries;
}

// Searches linearly in span order. Names are compared by their characters, because the const char*
// meets the string_view through string_view comparison, so case and length must match exactly.
// With duplicate names the first entry wins. An empty span or an unknown name gives null, and a
// found result points into the storage behind the caller's span.
const SSelfTestEntry* FindSelfTest(std::span<const SSelfTestEntry> entries, std::string_view className)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const SSelfTestEntry& entry) { return entry.className == className; });
    return found == entries.end() ? nullptr : &*found;
}
