/*
 * Variable-like top objects split their data in two. The descriptive parts sit in an
 * SVariableDescription block m_parts, read through Parts; put and set members reach it through
 * OwnParts. The run state (availability, flags, error, timings) sits in fields of the object
 * itself. Every object built from a definition starts on one static empty description. WriteObject
 * and ReadObject give the full binary form in one fixed field order that the two must keep in
 * step, with the derived class's own fields last. WriteObjectData and ReadObjectData give a
 * shorter form: definition, unit variable and part of the run state. Availability expires with
 * time: getAvailable and AvailableIn check the flag against a limit and the tick count of its last
 * set.
 */
#include "core/model/DDObjectVariable.h"

#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"
#include "platform/base/Clock.h"

#include <array>
#include <iterator>
#include <ostream>
#include <utility>

namespace {

using CListPtr = CDDSharedMember<CDDDefinitionList>;

// Reads one string in its own frame, as CStrPP::Serialize wrote it.
CStrPP ReadText(std::istream& stream)
{
    CStrPP text;
    text.Deserialize(stream);
    return text;
}

// Any nonzero byte reads as true; WriteFlag only ever writes 0 or 1.
bool ReadFlag(std::istream& stream)
{
    return binio::ReadUInt8(stream) != 0;
}

void WriteFlag(std::ostream& stream, bool flag)
{
    binio::WriteUInt8(stream, flag ? 1 : 0);
}

// The definition in its frame or its null marker, as an owned member is
// written; the object's definition is not held as one here.
void WriteDefinition(std::ostream& stream, const CDDDefinition* definition)
{
    // An absent definition is written as the null marker of CDDDefinition's class, in place of a
    // frame.
    if (definition)
        definition->Serialize(stream);
    else
        binio::WriteInt32(stream, ddmember::NullMarkerOf(CDDDefinition::ClassType));
}

// What a new variable or array describes until one of its parts is put: every
// part present and empty but the unit variable, the type and the handling.
CDDSharedMember<SVariableDescription> EmptyDescription()
{
    // The lambda runs once, on the first call, under thread-safe static initialisation. Every
    // object built from a definition then starts on this one block, until a put or set goes
    // through OwnParts.
    static const CDDSharedMember<SVariableDescription> empty = [] {
        auto parts = std::make_unique<SVariableDescription>();
        parts->variableClass = CDDSharedMember<CDDVariableClass>::SharedDefault();
        parts->responseCodes = CDDSharedMember<CDDResponseCodeSpecifier>::SharedDefault();
        // The six members are the same ones kActionLists names.
        for (CListPtr* actions : {&parts->preEditActions, &parts->postEditActions, &parts->preReadActions,
                                  &parts->postReadActions, &parts->preWriteActions, &parts->postWriteActions})
            *actions = CListPtr::SharedDefault();
        parts->relations = CDDSharedMember<CDDVariableDefinitionSet>::SharedDefault();
        parts->constantUnit = CDDSharedMember<CStrPP>::SharedDefault();
        parts->help = CDDSharedMember<CStrPP>::SharedDefault();
        parts->label = CDDSharedMember<CStrPP>::SharedDefault();
        return CDDSharedMember<SVariableDescription>(std::move(parts));
    }();
    return empty;
}

} // namespace

// Pairs each action-list member of the block with its XML tag. operator==, both text writers,
// WriteObject and ReadObject all loop over this table, so its order is the order of the lists in
// the binary form. Reordering it changes how stored data reads back.
const CDDObjectVariable::CActionList CDDObjectVariable::kActionLists[6] = {
    {&SVariableDescription::preEditActions, "PRE_EDIT_ACTION"},
    {&SVariableDescription::postEditActions, "POST_EDIT_ACTION"},
    {&SVariableDescription::preReadActions, "PRE_READ_ACTION"},
    {&SVariableDescription::postReadActions, "POST_READ_ACTION"},
    {&SVariableDescription::preWriteActions, "PRE_WRITE_ACTION"},
    {&SVariableDescription::postWriteActions, "POST_WRITE_ACTION"},
};

// Gives a placeholder definition with ID -1, name "unknown" and the given kind.
CDDObjectVariable::CDDObjectVariable(enumDDObjectKind kind)
    : CDDObjectVariable(CDDDefinition(-1, "unknown", kind))
{
}

// Neither the block nor the last response code is built per object: both start on shared defaults.
CDDObjectVariable::CDDObjectVariable(const CDDDefinition& definition)
    : CDDObject(definition),
      m_parts(EmptyDescription()),
      m_lastResponseCode(CDDSharedMember<CDDResponseCode>::SharedDefault())
{
}

// The block and the last response code are copied as CDDSharedMember copies them. CDDObject's copy
// constructor copies the definition, the change levels and the attributes flag.
CDDObjectVariable::CDDObjectVariable(const CDDObjectVariable& other)
    : CDDObject(other),
      m_parts(other.m_parts),
      m_lastResponseCode(other.m_lastResponseCode),
      m_variableUnit(other.m_variableUnit),
      m_readTimeOut(other.m_readTimeOut),
      m_writeTimeOut(other.m_writeTimeOut),
      m_validity(other.m_validity),
      m_errorText(other.m_errorText),
      m_errorCode(other.m_errorCode),
      m_isChecked(other.m_isChecked),
      m_toBeWritten(other.m_toBeWritten),
      m_toBeEdited(other.m_toBeEdited),
      m_available(other.m_available),
      m_availability(other.m_availability),
      m_dynamicAvailability(other.m_dynamicAvailability),
      m_staticAvailability(other.m_staticAvailability),
      m_lastSetTime(other.m_lastSetTime)
{
}

CDDObjectVariable::~CDDObjectVariable() = default;

// Starts with AssignDefinition, which leaves this object's change levels and attributes flag as
// they are, as the CDDObject contract requires. Self-assignment returns early.
CDDObjectVariable& CDDObjectVariable::operator=(const CDDObjectVariable& other)
{
    if (this == &other)
        return *this;
    AssignDefinition(other);
    m_parts = other.m_parts;
    m_lastResponseCode = other.m_lastResponseCode;
    m_variableUnit = other.m_variableUnit;
    m_errorText = other.m_errorText;
    m_errorCode = other.m_errorCode;
    m_readTimeOut = other.m_readTimeOut;
    m_writeTimeOut = other.m_writeTimeOut;
    m_validity = other.m_validity;
    m_toBeWritten = other.m_toBeWritten;
    m_toBeEdited = other.m_toBeEdited;
    m_isChecked = other.m_isChecked;
    m_available = other.m_available;
    m_availability = other.m_availability;
    m_dynamicAvailability = other.m_dynamicAvailability;
    m_staticAvailability = other.m_staticAvailability;
    m_lastSetTime = other.m_lastSetTime;
    return *this;
}

// Compares the parts of the two blocks member by member, not the blocks by identity, so objects
// holding separate but equal blocks still compare equal.
bool CDDObjectVariable::operator==(const CDDObjectVariable& other) const
{
    const SVariableDescription& mine = Parts();
    const SVariableDescription& theirs = other.Parts();
    if (!ddmember::Equal(getcDefinition(), other.getcDefinition())
        || !ddmember::Equal(mine.responseCodes, theirs.responseCodes)
        || !ddmember::Equal(m_lastResponseCode, other.m_lastResponseCode)
        || !ddmember::Equal(mine.variableClass, theirs.variableClass) || !(m_errorText == other.m_errorText)
        || m_errorCode != other.m_errorCode || !ddmember::Equal(mine.constantUnit, theirs.constantUnit)
        || !(m_variableUnit == other.m_variableUnit) || !ddmember::Equal(mine.unitVariable, theirs.unitVariable)
        || !ddmember::Equal(mine.help, theirs.help) || !ddmember::Equal(mine.label, theirs.label))
        return false;
    // Action lists compare in kActionLists order; the first one that differs makes the result
    // false.
    for (const CActionList& list : kActionLists) {
        if (!ddmember::Equal(mine.*list.member, theirs.*list.member))
            return false;
    }
    return m_readTimeOut == other.m_readTimeOut && m_writeTimeOut == other.m_writeTimeOut
        && m_validity == other.m_validity && m_available == other.m_available
        && m_availability == other.m_availability && m_dynamicAvailability == other.m_dynamicAvailability
        && m_staticAvailability == other.m_staticAvailability && m_lastSetTime == other.m_lastSetTime
        && m_toBeWritten == other.m_toBeWritten && m_isChecked == other.m_isChecked
        && m_toBeEdited == other.m_toBeEdited;
}

// One class answers for two kinds: it returns this for a variable or an array definition. It
// returns null for any other kind, and for no definition, which reports Undefined.
CDDObjectVariable* CDDObjectVariable::CastToObjectVariable()
{
    const enumDDObjectKind kind = getDefinitionKind();
    return kind == ddoKVariableDef || kind == ddoKArrayDef ? this : nullptr;
}

// Each put copies the value into the block member through ddmember::Put. Each set below takes the
// given object over instead.
void CDDObjectVariable::putClass(const CDDVariableClass& variableClass)
{
    ddmember::Put(OwnParts().variableClass, variableClass);
}

void CDDObjectVariable::setClass(std::unique_ptr<CDDVariableClass> variableClass)
{
    OwnParts().variableClass = std::move(variableClass);
}

void CDDObjectVariable::putUnitVariable(const CDDDefinition& unitVariable)
{
    ddmember::Put(OwnParts().unitVariable, unitVariable);
}

void CDDObjectVariable::setUnitVariable(std::unique_ptr<CDDDefinition> unitVariable)
{
    OwnParts().unitVariable = std::move(unitVariable);
}

void CDDObjectVariable::putResponseCodes(const CDDResponseCodeSpecifier& responseCodes)
{
    ddmember::Put(OwnParts().responseCodes, responseCodes);
}

void CDDObjectVariable::setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes)
{
    OwnParts().responseCodes = std::move(responseCodes);
}

// A read mostly ends as the one before: the code held stays, shared with
// the copies that hold it too, where it is the same to the byte.
void CDDObjectVariable::putLastResponseCode(const CDDResponseCode& responseCode)
{
    // Reads through the const get, so checking the held code does not go through mutable access.
    // The member is replaced only when the bytes differ. TakeErrorOf runs either way.
    const CDDResponseCode* held = std::as_const(m_lastResponseCode).get();
    if (!held || !held->SameBytes(responseCode))
        ddmember::Put(m_lastResponseCode, responseCode);
    TakeErrorOf(responseCode);
}

void CDDObjectVariable::putSharedLastResponseCode(const CDDSharedMember<CDDResponseCode>& responseCode)
{
    // Takes the shared member as it stands, so the caller must pass one that holds a code, because
    // it is dereferenced below.
    m_lastResponseCode = responseCode;
    TakeErrorOf(*responseCode);
}

void CDDObjectVariable::setLastResponseCode(std::unique_ptr<CDDResponseCode> responseCode)
{
    // A null code clears the last response code and leaves the error text and code as they were.
    if (responseCode)
        TakeErrorOf(*responseCode);
    m_lastResponseCode = std::move(responseCode);
}

void CDDObjectVariable::TakeErrorOf(const CDDResponseCode& responseCode)
{
    // Only kinds at or above ddrcTDATA_ENTRY_ERROR overwrite the error. A lower kind leaves the
    // earlier error text and code in place, so a later success does not clear them.
    if (responseCode.getKind() >= ddrcTDATA_ENTRY_ERROR) {
        m_errorText = responseCode.getDescription();
        m_errorCode = responseCode.getValue();
    }
}

void CDDObjectVariable::putPreEditActions(const CDDDefinitionList& actions)
{
    ddmember::Put(OwnParts().preEditActions, actions);
}

void CDDObjectVariable::setPreEditActions(std::unique_ptr<CDDDefinitionList> actions)
{
    OwnParts().preEditActions = std::move(actions);
}

void CDDObjectVariable::putPostEditActions(const CDDDefinitionList& actions)
{
    ddmember::Put(OwnParts().postEditActions, actions);
}

void CDDObjectVariable::setPostEditActions(std::unique_ptr<CDDDefinitionList> actions)
{
    OwnParts().postEditActions = std::move(actions);
}

void CDDObjectVariable::putPreReadActions(const CDDDefinitionList& actions)
{
    ddmember::Put(OwnParts().preReadActions, actions);
}

void CDDObjectVariable::setPreReadActions(std::unique_ptr<CDDDefinitionList> actions)
{
    OwnParts().preReadActions = std::move(actions);
}

void CDDObjectVariable::putPostReadActions(const CDDDefinitionList& actions)
{
    ddmember::Put(OwnParts().postReadActions, actions);
}

void CDDObjectVariable::setPostReadActions(std::unique_ptr<CDDDefinitionList> actions)
{
    OwnParts().postReadActions = std::move(actions);
}

void CDDObjectVariable::putPreWriteActions(const CDDDefinitionList& actions)
{
    ddmember::Put(OwnParts().preWriteActions, actions);
}

void CDDObjectVariable::setPreWriteActions(std::unique_ptr<CDDDefinitionList> actions)
{
    OwnParts().preWriteActions = std::move(actions);
}

void CDDObjectVariable::putPostWriteActions(const CDDDefinitionList& actions)
{
    ddmember::Put(OwnParts().postWriteActions, actions);
}

void CDDObjectVariable::setPostWriteActions(std::unique_ptr<CDDDefinitionList> actions)
{
    OwnParts().postWriteActions = std::move(actions);
}

void CDDObjectVariable::putRelations(const CDDVariableDefinitionSet& relations)
{
    ddmember::Put(OwnParts().relations, relations);
}

void CDDObjectVariable::setRelations(std::unique_ptr<CDDVariableDefinitionSet> relations)
{
    OwnParts().relations = std::move(relations);
}

bool CDDObjectVariable::getAvailable() const
{
    // The check runs only while the flag is true; once it expires, the flag stays false until
    // putAvailable or putRunState sets it again. Example: static class, static limit 500, set at
    // tick 1000. At tick 1400, elapsed is 400 ≤ 500 and the flag holds; at 1600, 600 > 500 and it
    // is cleared.
    if (m_available)
        m_available = HoldsAvailability(m_dynamicAvailability, m_staticAvailability, m_lastSetTime);
    return m_available;
}

bool CDDObjectVariable::AvailableIn(SVariableRunState& state) const
{
    // The same check as getAvailable, on a run state kept outside the object, but still using this
    // object's variable class to choose the limit.
    if (state.available)
        state.available = HoldsAvailability(state.dynamicAvailability, state.staticAvailability, state.lastSetTime);
    return state.available;
}

bool CDDObjectVariable::HoldsAvailability(std::int32_t dynamicLimit, std::int32_t staticLimit,
                                          std::uint32_t lastSetTime) const
{
    // Without limits every class holds the flag: the class need not be asked.
    if (dynamicLimit < 0 && staticLimit < 0)
        return true;
    // A dynamic class uses dynamicLimit; a local class that is not dynamic always holds. Any other
    // class, or none at all, uses staticLimit.
    const CDDVariableClass* variableClass = getcClass();
    const bool dynamic = variableClass && variableClass->getClassInfo(ddvCDynamic);
    if (!dynamic && variableClass && variableClass->getClassInfo(ddvCLocal))
        return true;
    const std::int32_t limit = dynamic ? dynamicLimit : staticLimit;
    // A negative limit for the chosen kind means the flag never expires.
    if (limit < 0)
        return true;
    // Unsigned subtraction wraps, so elapsed stays right across a tick-counter rollover. Example:
    // set at 0xFFFFFF00, checked at 0x100, gives 0x200 = 512.
    const std::uint32_t elapsed = plat::CClock::TickCount() - lastSetTime;
    return static_cast<std::uint32_t>(limit) >= elapsed;
}

SVariableRunState CDDObjectVariable::getRunState() const
{
    // Built in the member order of SVariableRunState, so the two must change together.
    return {m_available, m_isChecked, m_toBeWritten, m_availability, m_dynamicAvailability, m_staticAvailability,
            m_lastSetTime};
}

void CDDObjectVariable::putRunState(const SVariableRunState& state)
{
    m_available = state.available;
    m_isChecked = state.isChecked;
    m_toBeWritten = state.toBeWritten;
    m_availability = state.availability;
    m_dynamicAvailability = state.dynamicAvailability;
    m_staticAvailability = state.staticAvailability;
    m_lastSetTime = state.lastSetTime;
}

void SVariableRunState::putAvailable(bool flag)
{
    // Setting true stamps the current tick; false stores 0 as the time.
    putAvailableAt(flag, flag ? plat::CClock::TickCount() : 0);
}

void CDDObjectVariable::putAvailable(bool available)
{
    m_available = available;
    // Only true restamps the time; false keeps the old one.
    if (available)
        m_lastSetTime = plat::CClock::TickCount();
}

void CDDObjectVariable::ActionListsToXML(std::ostream& stream) const
{
    for (const CActionList& list : kActionLists) {
        const CListPtr& actions = Parts().*list.member;
        // An absent list writes nothing. A present but empty list writes just its open and close
        // tags, e.g. <PRE_EDIT_ACTIONS></PRE_EDIT_ACTIONS>; names go out unescaped.
        if (!actions)
            continue;
        stream << '<' << list.xmlName << "S>";
        for (auto action = actions->getcBegin(); action != actions->getcEnd(); ++action)
            stream << '<' << list.xmlName << " id = \"" << action->getName() << "\"/>";
        stream << "</" << list.xmlName << "S>";
    }
}

void CDDObjectVariable::AppendActionListsText(CStrPP& text, int level) const
{
    for (const CActionList& list : kActionLists) {
        // Appends one segment for each present list, in table order; absent lists add nothing.
        if (const CListPtr& actions = Parts().*list.member)
            text << ", ##ACTIONS#Actions:" << actions->ToString(level);
    }
}

void CDDObjectVariable::WriteObject(std::ostream& stream) const
{
    const SVariableDescription& parts = Parts();
    ddmember::Write(stream, parts.variableClass);
    // help, label and constantUnit are dereferenced directly, so they must always be present. The
    // empty description sets them, and ReadObject only Puts values into them.
    parts.help->Serialize(stream);
    parts.label->Serialize(stream);
    parts.constantUnit->Serialize(stream);
    m_variableUnit.Serialize(stream);
    ddmember::Write(stream, parts.unitVariable);
    ddmember::Write(stream, parts.responseCodes);
    ddmember::Write(stream, m_lastResponseCode);
    WriteFlag(stream, m_available);
    binio::WriteInt32(stream, m_availability);
    binio::WriteInt32(stream, m_dynamicAvailability);
    binio::WriteInt32(stream, m_staticAvailability);
    WriteFlag(stream, m_toBeWritten);
    WriteFlag(stream, m_toBeEdited);
    WriteFlag(stream, m_validity);
    WriteFlag(stream, m_isChecked);
    m_errorText.Serialize(stream);
    binio::WriteInt32(stream, m_errorCode);
    binio::WriteUInt32(stream, m_lastSetTime);
    binio::WriteInt32(stream, m_readTimeOut);
    binio::WriteInt32(stream, m_writeTimeOut);
    ddmember::Write(stream, parts.relations);
    for (const CActionList& list : kActionLists)
        ddmember::Write(stream, parts.*list.member);
    // The derived class's own fields come last, after the six action lists.
    WriteObjectVariable(stream);
}

void CDDObjectVariable::ReadObject(std::istream& stream)
{
    // Everything, the derived class's fields included, is read into locals first. Nothing is taken
    // over until every read has returned, so a throw leaves the object as it was.
    std::unique_ptr<CDDVariableClass> variableClass = ddmember::Read<CDDVariableClass>(stream);
    CStrPP help = ReadText(stream);
    CStrPP label = ReadText(stream);
    CStrPP constantUnit = ReadText(stream);
    CStrPP variableUnit = ReadText(stream);
    std::unique_ptr<CDDDefinition> unitVariable = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDResponseCodeSpecifier> responseCodes = ddmember::Read<CDDResponseCodeSpecifier>(stream);
    std::unique_ptr<CDDResponseCode> lastResponseCode = ddmember::Read<CDDResponseCode>(stream);
    const bool available = ReadFlag(stream);
    const std::int32_t availability = binio::ReadInt32(stream);
    const std::int32_t dynamicAvailability = binio::ReadInt32(stream);
    const std::int32_t staticAvailability = binio::ReadInt32(stream);
    const bool toBeWritten = ReadFlag(stream);
    const bool toBeEdited = ReadFlag(stream);
    const bool validity = ReadFlag(stream);
    const bool isChecked = ReadFlag(stream);
    CStrPP errorText = ReadText(stream);
    const std::int32_t errorCode = binio::ReadInt32(stream);
    const std::uint32_t lastSetTime = binio::ReadUInt32(stream);
    const std::int32_t readTimeOut = binio::ReadInt32(stream);
    const std::int32_t writeTimeOut = binio::ReadInt32(stream);
    std::unique_ptr<CDDVariableDefinitionSet> relations = ddmember::Read<CDDVariableDefinitionSet>(stream);
    std::array<CListPtr, std::size(kActionLists)> actionLists;
    for (CListPtr& actions : actionLists)
        actions = ddmember::Read<CDDDefinitionList>(stream);
    ReadObjectVariable(stream);

    // The variable's type and handling are in the block already.
    SVariableDescription& parts = OwnParts();
    parts.variableClass = std::move(variableClass);
    // The strings are Put into the existing members, not replaced, so the three stay present.
    parts.help.Put(std::move(help));
    parts.label.Put(std::move(label));
    parts.constantUnit.Put(std::move(constantUnit));
    m_variableUnit = variableUnit;
    parts.unitVariable = std::move(unitVariable);
    parts.responseCodes = std::move(responseCodes);
    m_lastResponseCode = std::move(lastResponseCode);
    m_available = available;
    m_availability = availability;
    m_dynamicAvailability = dynamicAvailability;
    m_staticAvailability = staticAvailability;
    m_toBeWritten = toBeWritten;
    m_toBeEdited = toBeEdited;
    m_validity = validity;
    m_isChecked = isChecked;
    m_errorText = errorText;
    m_errorCode = errorCode;
    m_lastSetTime = lastSetTime;
    m_readTimeOut = readTimeOut;
    m_writeTimeOut = writeTimeOut;
    parts.relations = std::move(relations);
    for (std::size_t i = 0; i < actionLists.size(); ++i)
        parts.*kActionLists[i].member = std::move(actionLists[i]);
}

void CDDObjectVariable::WriteObjectData(std::ostream& stream) const
{
    // Writes this object's own run state.
    WriteObjectData(stream, getRunState());
}

void CDDObjectVariable::WriteObjectData(std::ostream& stream, const SVariableRunState& state) const
{
    // The class signature comes first, then the derived class's data, the definition, the unit
    // variable, two flags, the error code and the time. The state parameter lets callers write a
    // run state kept elsewhere, but the error code always comes from this object.
    binio::WriteInt32(stream, getClassType());
    WriteObjectVariableData(stream);
    WriteDefinition(stream, getcDefinition());
    ddmember::Write(stream, Parts().unitVariable);
    WriteFlag(stream, state.available);
    WriteFlag(stream, state.toBeWritten);
    binio::WriteInt32(stream, m_errorCode);
    binio::WriteUInt32(stream, state.lastSetTime);
}

void CDDObjectVariable::ReadObjectData(std::istream& stream)
{
    // All fields are read into locals before any is taken over, as in ReadObject.
    CObjectData data = ReadObjectVariableData(stream);
    std::unique_ptr<CDDDefinition> definition = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDDefinition> unitVariable = ddmember::Read<CDDDefinition>(stream);
    const bool available = ReadFlag(stream);
    const bool toBeWritten = ReadFlag(stream);
    const std::int32_t errorCode = binio::ReadInt32(stream);
    const std::uint32_t lastSetTime = binio::ReadUInt32(stream);

    TakeObjectVariableData(std::move(data));
    // A null-marker definition leaves the object with none.
    setDefinition(std::move(definition));
    // Most variables have no unit variable: their block stays shared then.
    if (unitVariable || getcUnitVariable())
        OwnParts().unitVariable = std::move(unitVariable);
    m_available = available;
    m_toBeWritten = toBeWritten;
    m_errorCode = errorCode;
    m_lastSetTime = lastSetTime;
}
