/*
 * Implements the item array's copying, comparison, element access, text and XML forms, and its
 * binary body. The element set is held through a unique pointer that may be null; each accessor
 * checks for null, and putItem creates a set when none exists. The binary body is the label, the
 * help, then the set through ddmember, and ReadObject reads them back in that order.
 */
#include "core/model/DDItemArray.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"

#include <ostream>
#include <utility>

CDDItemArray::CDDItemArray() : CDDObject(ddoKItemArrayDef), m_elements(std::make_unique<CDDElementSet>()) {}

CDDItemArray::CDDItemArray(const CDDDefinition& definition)
    : CDDObject(definition), m_elements(std::make_unique<CDDElementSet>())
{
}

CDDItemArray::CDDItemArray(const CDDItemArray& other)
    : CDDObject(other), m_label(other.m_label), m_help(other.m_help), m_elements(ddmember::CopyOf(other.m_elements))
{
}

CDDItemArray& CDDItemArray::operator=(const CDDItemArray& other)
{
    if (this != &other) {
        AssignDefinition(other);
        ddmember::Assign(m_elements, other.m_elements);
        m_help = other.m_help;
        m_label = other.m_label;
    }
    return *this;
}

CDDItemArray::~CDDItemArray() = default;

bool CDDItemArray::operator==(const CDDItemArray& other) const
{
    return ddmember::Equal(getcDefinition(), other.getcDefinition()) && ddmember::Equal(m_elements, other.m_elements)
        && m_help == other.m_help && m_label == other.m_label;
}

void CDDItemArray::setElementSet(std::unique_ptr<CDDElementSet> elements)
{
    // Takes ownership; a null pointer leaves the array without a set, which getCount reports as 0
    // and getItem as null.
    m_elements = std::move(elements);
}

void CDDItemArray::putElementSet(const CDDElementSet& elements)
{
    ddmember::Put(m_elements, elements);
}

std::int32_t CDDItemArray::getCount() const
{
    return m_elements ? m_elements->getCount() : 0;
}

CDDElement* CDDItemArray::getItem(std::int32_t index)
{
    return m_elements ? m_elements->getItem(index) : nullptr;
}

const CDDElement* CDDItemArray::getcItem(std::int32_t index) const
{
    return m_elements ? m_elements->getcItem(index) : nullptr;
}

void CDDItemArray::putItem(std::int32_t index, const CDDElement& element)
{
    // A set removed by setElementSet(nullptr) is created again here, so an insertion never reaches
    // a null set.
    if (!m_elements)
        m_elements = std::make_unique<CDDElementSet>();
    // The element is keyed by `index`, whatever its own value: an element of value 2 put under
    // index 5 is found by getItem(5).
    m_elements->Add(index, element);
}

std::unique_ptr<CDDObject> CDDItemArray::GetObjectCopy() const
{
    return std::make_unique<CDDItemArray>(*this);
}

bool CDDItemArray::CompareTo(const CDDObject& other) const
{
    // OfClass gives null when `other` is not an item array of kind ddoKItemArrayDef, so any such
    // object compares unequal.
    const CDDItemArray* theirs = OfClass<CDDItemArray>(other, ddoKItemArrayDef);
    return theirs && *this == *theirs;
}

CStrPP CDDItemArray::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("ITEM_ARRAY{Definition:");
    if (const CDDDefinition* definition = getcDefinition())
        text << definition->ToString(level);
    if (level > 1) {
        text << ", Label:" << m_label << ", Help:" << m_help;
        // The elements are rendered one level lower, so level 2 shows each of them at level 1.
        if (m_elements)
            text << ", Elements:" << m_elements->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDItemArray::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDItemArray.FromString");
}

void CDDItemArray::ToXML(std::ostream& stream) const
{
    stream << "<ITEM_ARRAY ";
    // LABEL is always written, even when empty, while HELP appears only when it holds text;
    // without a set, no element XML follows.
    ConvertAttribute(stream, "LABEL", m_label);
    if (m_help.Len() > 0)
        ConvertAttribute(stream, "HELP", m_help);
    stream << '>';
    if (m_elements)
        m_elements->ToXML(stream);
    stream << "</ITEM_ARRAY>";
}

void CDDItemArray::WriteObject(std::ostream& stream) const
{
    m_label.Serialize(stream);
    m_help.Serialize(stream);
    ddmember::Write(stream, m_elements);
}

void CDDItemArray::ReadObject(std::istream& stream)
{
    CStrPP label;
    label.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);
    // Everything is read into locals first, so a read that throws keeps the old label, help and
    // set.
    std::unique_ptr<CDDElementSet> elements = ddmember::Read<CDDElementSet>(stream);

    m_label = label;
    m_help = help;
    m_elements = std::move(elements);
}
