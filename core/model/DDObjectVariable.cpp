#include "core/model/DDObjectVariable.h"

#include "core/model/DDOwnedMember.h"
#include "core/model/DDSameText.h"
#include "core/values/BinaryIO.h"
#include "platform/base/Clock.h"

#include <array>
#include <iterator>
#include <ostream>
#include <utility>

namespace {

using CListPtr = CDDSharedMember<CDDDefinitionList>;

CStrPP ReadText(std::istream& stream)
{
    CStrPP text;
    text.Deserialize(stream);
    return text;
}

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
    if (definition)
        definition->Serialize(stream);
    else
        binio::WriteInt32(stream, ddmember::NullMarkerOf(CDDDefinition::ClassType));
}

bool SameResponseCode(const CDDResponseCode& left, const CDDResponseCode& right)
{
    return left.getValue() == right.getValue() && left.getKind() == right.getKind()
        && SameText(left.getDescription(), right.getDescription()) && SameText(left.getHelp(), right.getHelp());
}

} // namespace

const CDDObjectVariable::CActionList CDDObjectVariable::kActionLists[6] = {
    {&CDDObjectVariable::m_preEditActions, "PRE_EDIT_ACTION"},
    {&CDDObjectVariable::m_postEditActions, "POST_EDIT_ACTION"},
    {&CDDObjectVariable::m_preReadActions, "PRE_READ_ACTION"},
    {&CDDObjectVariable::m_postReadActions, "POST_READ_ACTION"},
    {&CDDObjectVariable::m_preWriteActions, "PRE_WRITE_ACTION"},
    {&CDDObjectVariable::m_postWriteActions, "POST_WRITE_ACTION"},
};

CDDObjectVariable::CDDObjectVariable(enumDDObjectKind kind)
    : CDDObjectVariable(CDDDefinition(-1, "unknown", kind))
{
}

CDDObjectVariable::CDDObjectVariable(const CDDDefinition& definition)
    : CDDObject(definition),
      m_class(CDDSharedMember<CDDVariableClass>::SharedDefault()),
      m_responseCodes(CDDSharedMember<CDDResponseCodeSpecifier>::SharedDefault()),
      m_lastResponseCode(CDDSharedMember<CDDResponseCode>::SharedDefault()),
      m_relations(CDDSharedMember<CDDVariableDefinitionSet>::SharedDefault()),
      m_constantUnit(CDDSharedMember<CStrPP>::SharedDefault()),
      m_help(CDDSharedMember<CStrPP>::SharedDefault()),
      m_label(CDDSharedMember<CStrPP>::SharedDefault())
{
    for (const CActionList& list : kActionLists)
        this->*list.member = CListPtr::SharedDefault();
}

CDDObjectVariable::CDDObjectVariable(const CDDObjectVariable& other)
    : CDDObject(other),
      m_class(ddmember::CopyOf(other.m_class)),
      m_unitVariable(ddmember::CopyOf(other.m_unitVariable)),
      m_responseCodes(ddmember::CopyOf(other.m_responseCodes)),
      m_lastResponseCode(ddmember::CopyOf(other.m_lastResponseCode)),
      m_relations(ddmember::CopyOf(other.m_relations)),
      m_constantUnit(other.m_constantUnit),
      m_variableUnit(other.m_variableUnit),
      m_help(other.m_help),
      m_label(other.m_label),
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
    for (const CActionList& list : kActionLists)
        this->*list.member = ddmember::CopyOf(other.*list.member);
}

CDDObjectVariable::~CDDObjectVariable() = default;

CDDObjectVariable& CDDObjectVariable::operator=(const CDDObjectVariable& other)
{
    if (this == &other)
        return *this;
    AssignDefinition(other);
    ddmember::Assign(m_responseCodes, other.m_responseCodes);
    ddmember::Assign(m_lastResponseCode, other.m_lastResponseCode);
    ddmember::Assign(m_class, other.m_class);
    ddmember::Assign(m_unitVariable, other.m_unitVariable);
    m_constantUnit = other.m_constantUnit;
    m_variableUnit = other.m_variableUnit;
    m_errorText = other.m_errorText;
    m_errorCode = other.m_errorCode;
    m_help = other.m_help;
    m_label = other.m_label;
    for (const CActionList& list : kActionLists)
        ddmember::Assign(this->*list.member, other.*list.member);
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
    ddmember::Assign(m_relations, other.m_relations);
    return *this;
}

bool CDDObjectVariable::operator==(const CDDObjectVariable& other) const
{
    if (!ddmember::Equal(getcDefinition(), other.getcDefinition())
        || !ddmember::Equal(m_responseCodes, other.m_responseCodes)
        || !ddmember::Equal(m_lastResponseCode, other.m_lastResponseCode) || !ddmember::Equal(m_class, other.m_class)
        || !(m_errorText == other.m_errorText) || m_errorCode != other.m_errorCode
        || !ddmember::Equal(m_constantUnit, other.m_constantUnit) || !(m_variableUnit == other.m_variableUnit)
        || !ddmember::Equal(m_unitVariable, other.m_unitVariable) || !ddmember::Equal(m_help, other.m_help)
        || !ddmember::Equal(m_label, other.m_label))
        return false;
    for (const CActionList& list : kActionLists) {
        if (!ddmember::Equal(this->*list.member, other.*list.member))
            return false;
    }
    return m_readTimeOut == other.m_readTimeOut && m_writeTimeOut == other.m_writeTimeOut
        && m_validity == other.m_validity && m_available == other.m_available
        && m_availability == other.m_availability && m_dynamicAvailability == other.m_dynamicAvailability
        && m_staticAvailability == other.m_staticAvailability && m_lastSetTime == other.m_lastSetTime
        && m_toBeWritten == other.m_toBeWritten && m_isChecked == other.m_isChecked
        && m_toBeEdited == other.m_toBeEdited;
}

CDDObjectVariable* CDDObjectVariable::CastToObjectVariable()
{
    return HasKind(ddoKVariableDef) || HasKind(ddoKArrayDef) ? this : nullptr;
}

void CDDObjectVariable::putClass(const CDDVariableClass& variableClass)
{
    ddmember::Put(m_class, variableClass);
}

void CDDObjectVariable::setClass(std::unique_ptr<CDDVariableClass> variableClass)
{
    m_class = std::move(variableClass);
}

void CDDObjectVariable::putUnitVariable(const CDDDefinition& unitVariable)
{
    ddmember::Put(m_unitVariable, unitVariable);
}

void CDDObjectVariable::setUnitVariable(std::unique_ptr<CDDDefinition> unitVariable)
{
    m_unitVariable = std::move(unitVariable);
}

void CDDObjectVariable::putResponseCodes(const CDDResponseCodeSpecifier& responseCodes)
{
    ddmember::Put(m_responseCodes, responseCodes);
}

void CDDObjectVariable::setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes)
{
    m_responseCodes = std::move(responseCodes);
}

// A read mostly ends as the one before: the code held stays, shared with
// the copies that hold it too, where it is the same to the byte.
void CDDObjectVariable::putLastResponseCode(const CDDResponseCode& responseCode)
{
    const CDDResponseCode* held = std::as_const(m_lastResponseCode).get();
    if (!held || !SameResponseCode(*held, responseCode))
        ddmember::Put(m_lastResponseCode, responseCode);
    TakeErrorOf(responseCode);
}

void CDDObjectVariable::setLastResponseCode(std::unique_ptr<CDDResponseCode> responseCode)
{
    if (responseCode)
        TakeErrorOf(*responseCode);
    m_lastResponseCode = std::move(responseCode);
}

void CDDObjectVariable::TakeErrorOf(const CDDResponseCode& responseCode)
{
    if (responseCode.getKind() >= ddrcTDATA_ENTRY_ERROR) {
        m_errorText = responseCode.getDescription();
        m_errorCode = responseCode.getValue();
    }
}

void CDDObjectVariable::putPreEditActions(const CDDDefinitionList& actions)
{
    ddmember::Put(m_preEditActions, actions);
}

void CDDObjectVariable::setPreEditActions(std::unique_ptr<CDDDefinitionList> actions)
{
    m_preEditActions = std::move(actions);
}

void CDDObjectVariable::putPostEditActions(const CDDDefinitionList& actions)
{
    ddmember::Put(m_postEditActions, actions);
}

void CDDObjectVariable::setPostEditActions(std::unique_ptr<CDDDefinitionList> actions)
{
    m_postEditActions = std::move(actions);
}

void CDDObjectVariable::putPreReadActions(const CDDDefinitionList& actions)
{
    ddmember::Put(m_preReadActions, actions);
}

void CDDObjectVariable::setPreReadActions(std::unique_ptr<CDDDefinitionList> actions)
{
    m_preReadActions = std::move(actions);
}

void CDDObjectVariable::putPostReadActions(const CDDDefinitionList& actions)
{
    ddmember::Put(m_postReadActions, actions);
}

void CDDObjectVariable::setPostReadActions(std::unique_ptr<CDDDefinitionList> actions)
{
    m_postReadActions = std::move(actions);
}

void CDDObjectVariable::putPreWriteActions(const CDDDefinitionList& actions)
{
    ddmember::Put(m_preWriteActions, actions);
}

void CDDObjectVariable::setPreWriteActions(std::unique_ptr<CDDDefinitionList> actions)
{
    m_preWriteActions = std::move(actions);
}

void CDDObjectVariable::putPostWriteActions(const CDDDefinitionList& actions)
{
    ddmember::Put(m_postWriteActions, actions);
}

void CDDObjectVariable::setPostWriteActions(std::unique_ptr<CDDDefinitionList> actions)
{
    m_postWriteActions = std::move(actions);
}

void CDDObjectVariable::putRelations(const CDDVariableDefinitionSet& relations)
{
    ddmember::Put(m_relations, relations);
}

void CDDObjectVariable::setRelations(std::unique_ptr<CDDVariableDefinitionSet> relations)
{
    m_relations = std::move(relations);
}

bool CDDObjectVariable::getAvailable() const
{
    SVariableRunState state = getRunState();
    const bool available = CDDObjectVariable::AvailableIn(state);
    m_available = state.available;
    return available;
}

bool CDDObjectVariable::AvailableIn(SVariableRunState& state) const
{
    if (!state.available)
        return false;
    const bool dynamic = m_class && m_class->getClassInfo(ddvCDynamic);
    if (!dynamic && m_class && m_class->getClassInfo(ddvCLocal))
        return true;
    const std::int32_t limit = dynamic ? state.dynamicAvailability : state.staticAvailability;
    if (limit < 0)
        return true;
    const std::uint32_t elapsed = plat::CClock::TickCount() - state.lastSetTime;
    state.available = static_cast<std::uint32_t>(limit) >= elapsed;
    return state.available;
}

SVariableRunState CDDObjectVariable::getRunState() const
{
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
    available = flag;
    if (flag)
        lastSetTime = plat::CClock::TickCount();
}

void CDDObjectVariable::putAvailable(bool available)
{
    SVariableRunState state = getRunState();
    state.putAvailable(available);
    putRunState(state);
}

void CDDObjectVariable::ActionListsToXML(std::ostream& stream) const
{
    for (const CActionList& list : kActionLists) {
        const CListPtr& actions = this->*list.member;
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
        if (const CListPtr& actions = this->*list.member)
            text << ", ##ACTIONS#Actions:" << actions->ToString(level);
    }
}

void CDDObjectVariable::WriteObject(std::ostream& stream) const
{
    ddmember::Write(stream, m_class);
    m_help->Serialize(stream);
    m_label->Serialize(stream);
    m_constantUnit->Serialize(stream);
    m_variableUnit.Serialize(stream);
    ddmember::Write(stream, m_unitVariable);
    ddmember::Write(stream, m_responseCodes);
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
    ddmember::Write(stream, m_relations);
    for (const CActionList& list : kActionLists)
        ddmember::Write(stream, this->*list.member);
    WriteObjectVariable(stream);
}

void CDDObjectVariable::ReadObject(std::istream& stream)
{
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

    m_class = std::move(variableClass);
    m_help.Put(std::move(help));
    m_label.Put(std::move(label));
    m_constantUnit.Put(std::move(constantUnit));
    m_variableUnit = variableUnit;
    m_unitVariable = std::move(unitVariable);
    m_responseCodes = std::move(responseCodes);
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
    m_relations = std::move(relations);
    for (std::size_t i = 0; i < actionLists.size(); ++i)
        this->*kActionLists[i].member = std::move(actionLists[i]);
}

void CDDObjectVariable::WriteObjectData(std::ostream& stream) const
{
    WriteObjectData(stream, getRunState());
}

void CDDObjectVariable::WriteObjectData(std::ostream& stream, const SVariableRunState& state) const
{
    binio::WriteInt32(stream, getClassType());
    WriteObjectVariableData(stream);
    WriteDefinition(stream, getcDefinition());
    ddmember::Write(stream, m_unitVariable);
    WriteFlag(stream, state.available);
    WriteFlag(stream, state.toBeWritten);
    binio::WriteInt32(stream, m_errorCode);
    binio::WriteUInt32(stream, state.lastSetTime);
}

void CDDObjectVariable::ReadObjectData(std::istream& stream)
{
    CObjectData data = ReadObjectVariableData(stream);
    std::unique_ptr<CDDDefinition> definition = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDDefinition> unitVariable = ddmember::Read<CDDDefinition>(stream);
    const bool available = ReadFlag(stream);
    const bool toBeWritten = ReadFlag(stream);
    const std::int32_t errorCode = binio::ReadInt32(stream);
    const std::uint32_t lastSetTime = binio::ReadUInt32(stream);

    TakeObjectVariableData(std::move(data));
    setDefinition(std::move(definition));
    m_unitVariable = std::move(unitVariable);
    m_available = available;
    m_toBeWritten = toBeWritten;
    m_errorCode = errorCode;
    m_lastSetTime = lastSetTime;
}
