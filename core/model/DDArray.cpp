/*
 * Implements the ARRAY object. The value list holds the elements, the element-type definition
 * names their type for text and XML, and an optional whole type variable travels with them in the
 * binary form. Definition data is written and read in the order element type, value list, type
 * variable; run-time data is the value list alone. Each read builds every part before it replaces
 * the held ones, and run-time data passes through the generic CObjectData before
 * TakeObjectVariableData installs it.
 */
#include "core/model/DDArray.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

CDDArray::CDDArray()
    : CDDObjectVariable(ddoKArrayDef),
      m_values(std::make_unique<CDDValueList>()),
      m_elementType(std::make_unique<CDDDefinition>())
{
}

CDDArray::CDDArray(const CDDDefinition& definition)
    : CDDObjectVariable(definition),
      m_values(std::make_unique<CDDValueList>()),
      m_elementType(std::make_unique<CDDDefinition>())
{
}

CDDArray::CDDArray(const CDDArray& other)
    : CDDObjectVariable(other),
      m_values(ddmember::CopyOf(other.m_values)),
      m_elementType(ddmember::CopyOf(other.m_elementType)),
      m_typeVariable(ddmember::CopyOf(other.m_typeVariable))
{
}

CDDArray& CDDArray::operator=(const CDDArray& other)
{
    if (this != &other) {
        CDDObjectVariable::operator=(other);
        ddmember::Assign(m_values, other.m_values);
        ddmember::Assign(m_elementType, other.m_elementType);
        ddmember::Assign(m_typeVariable, other.m_typeVariable);
    }
    return *this;
}

CDDArray::~CDDArray() = default;

bool CDDArray::operator==(const CDDArray& other) const
{
    if (this == &other)
        return true;
    return CDDObjectVariable::operator==(other) && ddmember::Equal(m_typeVariable, other.m_typeVariable)
        && ddmember::Equal(m_values, other.m_values) && ddmember::Equal(m_elementType, other.m_elementType);
}

std::int32_t CDDArray::getNumberOfElements() const
{
    return m_values ? m_values->getCount() : 0;
}

void CDDArray::putNumberOfElements(std::int32_t count)
{
    // An equal count rebuilds nothing, so with no value list a count of 0 keeps it absent while
    // any other count creates a list. Example: 3 on an array of 5 gives three Null values and
    // releases the five old ones, except those whose nodes are still held.
    if (count == getNumberOfElements())
        return;
    auto values = std::make_unique<CDDValueList>();
    for (std::int32_t i = 0; i < count; ++i)
        values->Add(CDDCommonVariant());
    m_values = std::move(values);
}

CDDCommonVariant* CDDArray::getItem(std::int32_t index)
{
    return m_values ? m_values->getItem(index) : nullptr;
}

const CDDCommonVariant* CDDArray::getcItem(std::int32_t index) const
{
    return m_values ? m_values->getcItem(index) : nullptr;
}

std::shared_ptr<CDDCommonVariant> CDDArray::getItemNode(std::int32_t index) const
{
    return m_values ? m_values->getNode(index) : nullptr;
}

void CDDArray::putItem(std::int32_t index, const CDDCommonVariant& value)
{
    if (m_values)
        m_values->putItem(index, value);
}

void CDDArray::setType(std::unique_ptr<CDDDefinition> elementType)
{
    m_elementType = std::move(elementType);
}

void CDDArray::putType(const CDDDefinition& elementType)
{
    ddmember::Put(m_elementType, elementType);
}

void CDDArray::setTypeVariable(std::unique_ptr<CDDVariable> typeVariable)
{
    m_typeVariable = std::move(typeVariable);
}

void CDDArray::putTypeVariable(const CDDVariable& typeVariable)
{
    ddmember::Put(m_typeVariable, typeVariable);
}

std::unique_ptr<CDDObject> CDDArray::GetObjectCopy() const
{
    return std::make_unique<CDDArray>(*this);
}

bool CDDArray::CompareTo(const CDDObject& other) const
{
    // A null from OfClass, when other is not an array of kind ddoKArrayDef, gives false before any
    // member is compared.
    const CDDArray* theirs = OfClass<CDDArray>(other, ddoKArrayDef);
    return theirs && *this == *theirs;
}

CStrPP CDDArray::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("ARRAY{Definition:");
    if (const CDDDefinition* definition = getcDefinition())
        text << definition->ToString(level);
    if (level > 1) {
        text << ", Label:" << getLabel() << ", Help:" << getHelp() << ", TypeReference: "
             << (m_elementType ? m_elementType->getName() : CStrPP());
        if (m_values)
            text << ", ValueList:" << m_values->ToString(level - 1);
        if (const CDDResponseCodeSpecifier* responseCodes = getcResponseCodes())
            text << ", ResponseCodes:" << responseCodes->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDArray::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDBitEnumerator.FromString");
}

void CDDArray::ToXML(std::ostream& stream) const
{
    stream << "<ARRAY";
    ConvertAttribute(stream, "LABEL", getLabel());
    if (getHelp().Len() > 0)
        ConvertAttribute(stream, "HELP", getHelp());
    // The count is the value list's, 0 when none is held; the element type's name is empty without
    // one.
    ConvertAttribute(stream, "NUMBER_OF_ELEMENTS", CStrPP(getNumberOfElements()));
    ConvertAttribute(stream, "VARIABLE_REF", m_elementType ? m_elementType->getName() : CStrPP());
    stream << '>';
    if (m_values)
        m_values->ToXML(stream);
    if (const CDDResponseCodeSpecifier* responseCodes = getcResponseCodes())
        responseCodes->ToXML(stream);
    stream << "</ARRAY>";
}

void CDDArray::WriteObjectVariable(std::ostream& stream) const
{
    // ReadObjectVariable reads these three parts back in this same order.
    ddmember::Write(stream, m_elementType);
    ddmember::Write(stream, m_values);
    // The frame of a CDDObjectPtr holding the type variable, written without
    // handing the variable to one.
    binio::WriteInt32(stream, CDDObjectPtr::ClassType);
    binio::WriteInt32(stream, 1);
    // Without a type variable the pointer frame holds just the null marker.
    if (m_typeVariable)
        m_typeVariable->Serialize(stream);
    else
        binio::WriteInt32(stream, enumNullSign);
}

void CDDArray::ReadObjectVariable(std::istream& stream)
{
    std::unique_ptr<CDDDefinition> elementType = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDValueList> values = ddmember::Read<CDDValueList>(stream);
    std::unique_ptr<CDDVariable> typeVariable;
    // Any other int32 is already consumed here; nothing more is read and the array ends up without
    // a type variable.
    if (binio::ReadInt32(stream) == CDDObjectPtr::ClassType) {
        CDDObjectPtr pointer;
        pointer.Deserialize(stream);
        // Detach hands over the read object. Only a variable moves from object to typeVariable,
        // and release keeps it from being freed twice; any other object is freed when object
        // leaves scope.
        std::unique_ptr<CDDObject> object = pointer.Detach();
        if (CDDVariable* variable = object ? object->CastToVariable() : nullptr) {
            object.release();
            typeVariable.reset(variable);
        }
    }

    // Replaced only now, so a throw during any read above leaves the three parts as they were.
    m_elementType = std::move(elementType);
    m_values = std::move(values);
    m_typeVariable = std::move(typeVariable);
}

void CDDArray::WriteObjectVariableData(std::ostream& stream) const
{
    ddmember::Write(stream, m_values);
}

// Reads a new value list without touching this array and returns it as CObjectData.
CDDObjectVariable::CObjectData CDDArray::ReadObjectVariableData(std::istream& stream) const
{
    return ddmember::Read<CDDValueList>(stream);
}

void CDDArray::TakeObjectVariableData(CObjectData data)
{
    // The data is cast back to a value list, so it must hold one read by ReadObjectVariableData of
    // an array; a null leaves the array without a value list.
    m_values.reset(static_cast<CDDValueList*>(data.release()));
}
