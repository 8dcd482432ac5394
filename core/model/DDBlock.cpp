/*
 * Implements the BLOCK top object, whose shape depends on its block kind: a PB block carries a
 * number and a type, and an FF block also holds a label, a help text and four owned lists.
 * Copying, assigning, comparing and the text, XML and binary forms each branch on m_blockKind.
 * Most of them throw the wrong-kind ECommonException for ddbKUndefined. The private helpers gather
 * the FF-only fields in one place, and DropLists clears them. putBlockKind creates or drops the
 * lists, but the list setters store whatever they are given, whatever the kind.
 */
#include "core/model/DDBlock.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"
#include "core/values/BinaryIO.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

#include <ostream>
#include <utility>

namespace {

// The error code of every exception raised through ThrowWrongKind.
constexpr std::uint32_t kWrongBlockKind = 0x80070008u;
constexpr const char* kWrongKindText = "The Object has the wrong kind for that action!";
// The source text for the XML failures raised by ToXML and by TypeWord.
constexpr const char* kToXmlSource = "void CDDBlock::ToXML(ostream& stream)";

// Callers that pass no arguments, such as the copy constructor, operator= and operator==, report
// this default source text.
[[noreturn]] void ThrowWrongKind(const char* source = "CDDBlock::operator==(const CDDBlock& Block)",
                                 const char* description = kWrongKindText)
{
    throw ECommonException(kWrongBlockKind, source, description);
}

// The type's word in the XML form; other types are refused.
const char* TypeWord(enumDDBlockType type)
{
    // Example: ddbTTransducer gives "TRANSDUCER", while ddbTUndefined (-1) throws with
    // E_INVALIDARG.
    switch (type) {
    case ddbTPhysical:
        return "PHYSICAL";
    case ddbTTransducer:
        return "TRANSDUCER";
    case ddbTFunction:
        return "FUNCTION";
    default:
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), kToXmlSource, "Wrong block type");
    }
}

bool HasNumberAndType(enumDDBlockKind kind)
{
    // Both PB and FF carry a number and a type. Assignment, writing and reading all use this test,
    // so the three stay in step.
    return kind == ddbKPB || kind == ddbKFF;
}

// <element>, the list's XML, </element>, only for a list with entries.
void WriteListElement(std::ostream& stream, const char* element, const CDDDefinitionList* list)
{
    // An absent list or an empty one writes nothing at all, not even an empty element.
    if (!list || list->getCount() == 0)
        return;
    stream << '<' << element << '>';
    list->ToXML(stream);
    stream << "</" << element << '>';
}

} // namespace

CDDBlock::CDDBlock() : CDDObject(ddoKBlockDef) {}

// The lists are not created here, even for ddbKFF; they appear only through putBlockKind(ddbKFF)
// or the list setters.
CDDBlock::CDDBlock(const CDDDefinition& definition, enumDDBlockKind kind)
    : CDDObject(definition), m_number(-1), m_blockKind(kind)
{
}

// The kind is copied in the initializer list so that it can be checked before anything else is
// copied. A PB source leaves the lists absent, but the number and type are copied for any kind.
CDDBlock::CDDBlock(const CDDBlock& other) : CDDObject(other), m_blockKind(other.m_blockKind)
{
    if (m_blockKind == ddbKUndefined)
        ThrowWrongKind();
    if (m_blockKind == ddbKFF)
        CopyFfPart(other);
    m_number = other.m_number;
    m_type = other.m_type;
}

CDDBlock& CDDBlock::operator=(const CDDBlock& other)
{
    if (this == &other)
        return *this;
    // The check comes before AssignDefinition, so a throw leaves this block unchanged.
    if (other.m_blockKind == ddbKUndefined)
        ThrowWrongKind();
    AssignDefinition(other);
    // The lists are dropped first, so a PB target does not keep the lists of an earlier FF shape.
    DropLists();
    m_blockKind = other.m_blockKind;
    if (m_blockKind == ddbKFF)
        CopyFfPart(other);
    if (HasNumberAndType(m_blockKind)) {
        m_number = other.m_number;
        m_type = other.m_type;
    }
    return *this;
}

CDDBlock::~CDDBlock() = default;

bool CDDBlock::operator==(const CDDBlock& other) const
{
    if (!ddmember::Equal(getcDefinition(), other.getcDefinition()) || m_blockKind != other.m_blockKind)
        return false;
    switch (m_blockKind) {
    case ddbKUndefined:
        // Reached only when both kinds are ddbKUndefined and the definitions are equal.
        ThrowWrongKind();
    case ddbKPB:
        return m_number == other.m_number && m_type == other.m_type;
    case ddbKFF:
        return SameFfPart(other) && m_number == other.m_number && m_help == other.m_help && m_label == other.m_label
            && m_type == other.m_type;
    default:
        return false;
    }
}

void CDDBlock::putBlockKind(enumDDBlockKind kind)
{
    m_blockKind = kind;
    // The kind is stored before this check, so after the throw the block reports ddbKUndefined.
    if (kind == ddbKUndefined)
        ThrowWrongKind();
    if (kind == ddbKPB) {
        DropLists();
    } else if (kind == ddbKFF) {
        // Calling this on a block that is already FF replaces its lists with empty ones, and the
        // earlier entries are lost.
        m_characteristics = std::make_unique<CDDDefinitionList>();
        m_parameters = std::make_unique<CDDParameterList>();
        m_itemList = std::make_unique<CDDDefinitionList>();
        m_parameterLists = std::make_unique<CDDDefinitionList>();
    }
}

// Each put method hands a reference to ddmember::Put, so the caller keeps its list; each set
// method takes ownership, and null makes the list absent.
void CDDBlock::putCharacteristics(const CDDDefinitionList& characteristics)
{
    ddmember::Put(m_characteristics, characteristics);
}

void CDDBlock::setCharacteristics(std::unique_ptr<CDDDefinitionList> characteristics)
{
    m_characteristics = std::move(characteristics);
}

void CDDBlock::putParameters(const CDDParameterList& parameters)
{
    ddmember::Put(m_parameters, parameters);
}

void CDDBlock::setParameters(std::unique_ptr<CDDParameterList> parameters)
{
    m_parameters = std::move(parameters);
}

void CDDBlock::putParameterLists(const CDDDefinitionList& parameterLists)
{
    ddmember::Put(m_parameterLists, parameterLists);
}

void CDDBlock::setParameterLists(std::unique_ptr<CDDDefinitionList> parameterLists)
{
    m_parameterLists = std::move(parameterLists);
}

void CDDBlock::putItemList(const CDDDefinitionList& itemList)
{
    ddmember::Put(m_itemList, itemList);
}

void CDDBlock::setItemList(std::unique_ptr<CDDDefinitionList> itemList)
{
    m_itemList = std::move(itemList);
}

std::unique_ptr<CDDObject> CDDBlock::GetObjectCopy() const
{
    // Goes through the copy constructor, so copying a ddbKUndefined block throws.
    return std::make_unique<CDDBlock>(*this);
}

bool CDDBlock::CompareTo(const CDDObject& other) const
{
    // A different class or object kind gives false; equal kinds can still throw inside operator==.
    const CDDBlock* theirs = OfClass<CDDBlock>(other, ddoKBlockDef);
    return theirs && *this == *theirs;
}

CStrPP CDDBlock::ToString(int level) const
{
    CStrPP text;
    // A PB block returns early, so level has no effect on it. The type is printed as a number, for
    // example ddbTFunction as 2.
    if (m_blockKind == ddbKPB) {
        text << "BLOCK_PB{Number:" << m_number << ", Type:" << static_cast<int>(m_type) << "}";
        return text;
    }
    if (m_blockKind != ddbKFF)
        ThrowWrongKind("String CDDBlock::ToString(int Level = 1)", "");
    text << "BLOCK_FF{Label:" << m_label << ", Number:" << m_number << ", Type:" << static_cast<int>(m_type)
         << ", Help:" << m_help;
    // At level 0 an FF block shows only its label, number, type and help; from level 1 the lists
    // are rendered at level 0.
    if (level > 0) {
        if (m_characteristics)
            text << ", Characteristics:" << m_characteristics->ToString(level - 1);
        if (m_parameters)
            text << ", Parameters:" << m_parameters->ToString(level - 1);
        if (m_itemList)
            text << ", ItemList:" << m_itemList->ToString(level - 1);
        if (m_parameterLists)
            text << ", ParameterLists:" << m_parameterLists->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDBlock::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDBlock.FromString");
}

void CDDBlock::ToXML(std::ostream& stream) const
{
    stream << "<BLOCK>";
    if (m_blockKind == ddbKUndefined)
        ThrowWrongKind(kToXmlSource, "Wrong block kind (FF, PB)");
    if (m_blockKind == ddbKPB) {
        stream << "<PB_BLOCK BLOCKTYPE = ";
        const char* word = TypeWord(m_type);
        stream << '"' << word << "\" BLOCK_NUMBER = \"" << m_number << "\"/>";
    } else if (m_blockKind == ddbKFF) {
        WriteFfXml(stream);
    }
    stream << "</BLOCK>";
}

void CDDBlock::WriteObject(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_blockKind);
    if (m_blockKind == ddbKUndefined)
        ThrowWrongKind("void CDDBlock::Write(ostream& stream)\t");
    // Must match ReadObject: the kind, then the number and type for PB and FF, then the FF part.
    if (HasNumberAndType(m_blockKind)) {
        binio::WriteInt32(stream, m_number);
        binio::WriteInt32(stream, m_type);
    }
    if (m_blockKind == ddbKFF)
        WriteFfPart(stream);
}

void CDDBlock::ReadObject(std::istream& stream)
{
    const auto kind = static_cast<enumDDBlockKind>(binio::ReadInt32(stream));
    if (kind == ddbKUndefined)
        ThrowWrongKind("void CDDBlock::Read(istream& stream)");
    // Starts from the current values, so a kind other than PB or FF keeps the number and type
    // held.
    std::int32_t number = m_number;
    auto type = m_type;
    if (HasNumberAndType(kind)) {
        number = binio::ReadInt32(stream);
        type = static_cast<enumDDBlockType>(binio::ReadInt32(stream));
    }
    if (kind == ddbKFF) {
        // The FF fields are read into locals and stored together, so a stream that fails partway
        // leaves them unchanged.
        CStrPP label;
        label.Deserialize(stream);
        CStrPP help;
        help.Deserialize(stream);
        std::unique_ptr<CDDDefinitionList> characteristics = ddmember::Read<CDDDefinitionList>(stream);
        std::unique_ptr<CDDParameterList> parameters = ddmember::Read<CDDParameterList>(stream);
        std::unique_ptr<CDDDefinitionList> itemList = ddmember::Read<CDDDefinitionList>(stream);
        std::unique_ptr<CDDDefinitionList> parameterLists = ddmember::Read<CDDDefinitionList>(stream);

        m_label = label;
        m_help = help;
        m_characteristics = std::move(characteristics);
        m_parameters = std::move(parameters);
        m_itemList = std::move(itemList);
        m_parameterLists = std::move(parameterLists);
    }
    // The kind is stored last, so any failed read before this point leaves the old kind in place.
    m_blockKind = kind;
    m_number = number;
    m_type = type;
}

void CDDBlock::DropLists()
{
    m_characteristics.reset();
    m_parameters.reset();
    m_itemList.reset();
    m_parameterLists.reset();
}

// Copies only the lists and the texts; the callers set the number and the type.
void CDDBlock::CopyFfPart(const CDDBlock& other)
{
    m_characteristics = ddmember::CopyOf(other.m_characteristics);
    m_parameters = ddmember::CopyOf(other.m_parameters);
    m_itemList = ddmember::CopyOf(other.m_itemList);
    m_parameterLists = ddmember::CopyOf(other.m_parameterLists);
    m_help = other.m_help;
    m_label = other.m_label;
}

bool CDDBlock::SameFfPart(const CDDBlock& other) const
{
    // Compares only the four lists; operator== compares the texts itself.
    return ddmember::Equal(m_characteristics, other.m_characteristics)
        && ddmember::Equal(m_parameters, other.m_parameters) && ddmember::Equal(m_itemList, other.m_itemList)
        && ddmember::Equal(m_parameterLists, other.m_parameterLists);
}

void CDDBlock::WriteFfPart(std::ostream& stream) const
{
    // The order must match the FF branch of ReadObject: label, help, characteristics, parameters,
    // item list, parameter lists.
    m_label.Serialize(stream);
    m_help.Serialize(stream);
    ddmember::Write(stream, m_characteristics);
    ddmember::Write(stream, m_parameters);
    ddmember::Write(stream, m_itemList);
    ddmember::Write(stream, m_parameterLists);
}

void CDDBlock::WriteFfXml(std::ostream& stream) const
{
    stream << "<FF_BLOCK BLOCKTYPE = ";
    const char* word = TypeWord(m_type);
    stream << '"' << word << "\" BLOCK_NUMBER = \"" << m_number << '"';
    ConvertAttribute(stream, "LABEL", m_label);
    // The held help is changed in place because it is mutable, so even this const writer alters
    // the object.
    m_help.Trim(1, 0);
    if (m_help.Len() > 0)
        ConvertAttribute(stream, "HELP", m_help);
    // The characteristics and parameters elements are always written, even when the lists are
    // absent; the last two lists go through WriteListElement and can be left out.
    stream << "><FF_BLOCK_CHARACTERISTIC>";
    if (m_characteristics)
        m_characteristics->ToXML(stream);
    stream << "</FF_BLOCK_CHARACTERISTIC><FF_BLOCK_PARAMETERS>";
    if (m_parameters)
        m_parameters->ToXML(stream);
    stream << "</FF_BLOCK_PARAMETERS>";
    WriteListElement(stream, "FF_BLOCK_ITEM_LIST", m_itemList.get());
    WriteListElement(stream, "FF_BLOCK_PARAMETER_LIST", m_parameterLists.get());
    stream << "</FF_BLOCK>";
}
