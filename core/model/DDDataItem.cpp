/*
 * Implements the data item specifier. Its kind selects whether it carries a constant value or a
 * referenced object. A reference names that object by its definition, and a mask and two flags sit
 * alongside. Copies keep only the value that matches the source's kind, and they share the
 * reference unless it came through setReference, in which case they copy it. The binary form is
 * kind, mask, the two flag bytes, the constant for the constant kind, the reference, and then the
 * object for the reference kind.
 */
#include "core/model/DDDataItem.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/DDSameText.h"
#include "core/values/BinaryIO.h"
#include "core/values/DDVariantOperators.h"

#include <ostream>
#include <utility>

namespace {

// A copy keeps the referenced object only for the reference kind; any other kind gets an empty
// pointer, just as ConstantCopyFor keeps the constant only for the constant kind.
CDDObjectPtr ObjectCopyFor(enumDDDataItemType kind, const CDDObjectPtr& object)
{
    return kind == dddiTReference ? CDDObjectPtr(object) : CDDObjectPtr();
}

std::unique_ptr<CDDCommonVariant> ConstantCopyFor(enumDDDataItemType kind,
                                                  const std::unique_ptr<CDDCommonVariant>& constant)
{
    return kind == dddiTConstant ? ddmember::CopyOf(constant) : nullptr;
}

} // namespace

CDDDataItem::CDDDataItem() : m_reference(std::make_unique<CDDReference>()) {}

CDDDataItem::CDDDataItem(const CDDDataItem& other)
    : CDDPersistent(other),
      m_index(other.m_index),
      m_info(other.m_info),
      m_mask(other.m_mask),
      m_kind(other.m_kind),
      m_constant(ConstantCopyFor(other.m_kind, other.m_constant)),
      m_reference(other.ReferenceForCopy()),
      m_referencedObject(ObjectCopyFor(other.m_kind, other.m_referencedObject))
{
}

CDDDataItem& CDDDataItem::operator=(const CDDDataItem& other)
{
    if (this != &other) {
        // Both copies are made before any member changes, so a copy that throws leaves this item
        // as it was. putKind then clears the old constant and object before the new ones move in.
        std::unique_ptr<CDDCommonVariant> constant = ConstantCopyFor(other.m_kind, other.m_constant);
        CDDObjectPtr object = ObjectCopyFor(other.m_kind, other.m_referencedObject);
        putKind(other.m_kind);
        m_mask = other.m_mask;
        m_index = other.m_index;
        m_info = other.m_info;
        // A reference this item owns is overwritten in place. Otherwise it takes what any copy of
        // `other` would take, shared or copied as ReferenceForCopy decides.
        if (OwnsReference() && other.m_reference)
            *m_reference = *other.m_reference;
        else
            m_reference = other.ReferenceForCopy();
        m_constant = std::move(constant);
        m_referencedObject = std::move(object);
    }
    return *this;
}

CDDDataItem::~CDDDataItem() = default;

bool CDDDataItem::operator==(const CDDDataItem& other) const
{
    return m_mask == other.m_mask && m_index == other.m_index && m_info == other.m_info && m_kind == other.m_kind
        && ddmember::Equal(m_reference, other.m_reference)
        && ddmember::Equal(m_referencedObject.getcPtr(), other.m_referencedObject.getcPtr())
        && ddmember::Equal(m_constant, other.m_constant);
}

void CDDDataItem::putKind(enumDDDataItemType kind)
{
    m_kind = kind;
    m_constant.reset();
    m_referencedObject.Attach(nullptr);
}

void CDDDataItem::putConstantValue(const CDDCommonVariant& value)
{
    ddmember::Put(m_constant, value);
    m_kind = dddiTConstant;
}

void CDDDataItem::setConstantValue(std::unique_ptr<CDDCommonVariant> value)
{
    m_constant = std::move(value);
    m_kind = dddiTConstant;
}

void CDDDataItem::putReference(const CDDReference& reference)
{
    // Assigning through a shared reference would change every item sharing it, so a shared
    // reference is replaced through Put instead.
    if (OwnsReference())
        *m_reference = reference;
    else
        m_reference.Put(reference);
    m_kind = dddiTReference;
}

void CDDDataItem::setReference(std::unique_ptr<CDDReference> reference)
{
    m_reference = std::move(reference);
    // Marking it handed out makes copies of this item copy the reference rather than share it, and
    // lets later puts write into it in place.
    m_referenceHandedOut = true;
    m_kind = dddiTReference;
}

void CDDDataItem::putReferencedObject(const CDDObject& object)
{
    setReferencedObject(object.GetObjectCopy());
}

void CDDDataItem::setReferencedObject(std::unique_ptr<CDDObject> object)
{
    // A null object leaves the reference untouched and only drops the object.
    if (object)
        NameReferenceAfter(*object);
    m_referencedObject.Attach(std::move(object));
    m_kind = dddiTReference;
}

namespace {

// Whether the reference's definition is what a copy of `definition` would
// make of it: binding an item to the object of its own reference changes
// nothing.
bool NamesAlready(const CDDDefinition* named, const CDDDefinition& definition)
{
    // A null definition never matches, so an empty reference always takes the object's definition.
    return named && named->getKind() == definition.getKind() && named->getID() == definition.getID()
        && named->getcNamedParameters() == definition.getcNamedParameters()
        && SameText(named->getcName(), definition.getcName());
}

} // namespace

void CDDDataItem::NameReferenceAfter(const CDDObject& object)
{
    if (!m_reference)
        m_reference = std::make_unique<CDDReference>();
    const CDDDefinition* definition = object.getcDefinition();
    if (!definition)
        m_reference->setDefinition(nullptr);
    else if (!NamesAlready(std::as_const(m_reference)->getcDefinition(), *definition))
        m_reference->putDefinition(*definition);
}

CDDSharedMember<CDDReference> CDDDataItem::ReferenceForCopy() const
{
    // Unless the reference came through setReference, the copy shares it, and a null stays null; a
    // handed-out one is copied so the two items never share it.
    if (!m_referenceHandedOut || !m_reference)
        return m_reference;
    return std::make_unique<CDDReference>(*m_reference);
}

bool CDDDataItem::OwnsReference() const
{
    // In-place writes need a reference that either came through setReference or has no other
    // holder.
    return m_reference && (m_referenceHandedOut || !m_reference.IsShared());
}

CStrPP CDDDataItem::ToString(int level) const
{
    // Levels below 1 give empty text. From level 2 on, the kind, the value or object, the mask and
    // both flags as 0 or 1 follow the reference.
    if (level < 1)
        return CStrPP();
    CStrPP text("DATAITEM{Reference:");
    if (m_reference)
        text << m_reference->ToString(level);
    if (level > 1) {
        text << ", Kind:" << static_cast<int>(m_kind);
        if (m_kind == dddiTConstant)
            text << ", VALUE:" << (m_constant ? m_constant->ToString(1) : CStrPP("{NULL}"));
        else if (const CDDObject* object = m_referencedObject.getcPtr())
            text << ", VARIABLE:" << object->ToString(1);
        else
            text << ", VARIABLE:{NULL}";
        text << ", Mask:" << m_mask << ", Index:" << (m_index ? 1 : 0) << ", Info:" << (m_info ? 1 : 0);
    }
    text << "}";
    return text;
}

void CDDDataItem::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDDataItem.FromString");
}

void CDDDataItem::ToXML(std::ostream& stream) const
{
    stream << "<DATA_ITEM_SPECIFIER MASK = \"" << m_mask << "\" INDEX = \"" << (m_index ? 1 : 0) << "\" INFO = \""
           << (m_info ? 1 : 0) << "\">";
    if (m_kind == dddiTReference) {
        if (m_reference && m_reference->getcDefinition())
            m_reference->getcDefinition()->ToXML(stream);
    } else if (m_constant) {
        // The constant goes into the XML as its integer value, and a reference-kind item writes
        // only its reference's definition, never the object itself.
        const int value = m_constant->getInt();
        stream << "<IntegerListEntry>" << value << "</IntegerListEntry>";
    }
    stream << "</DATA_ITEM_SPECIFIER>";
}

void CDDDataItem::Write(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_kind);
    binio::WriteInt32(stream, m_mask);
    binio::WriteUInt8(stream, m_index ? 1 : 0);
    binio::WriteUInt8(stream, m_info ? 1 : 0);
    if (m_kind == dddiTConstant)
        ddmember::Write(stream, m_constant);
    ddmember::Write(stream, m_reference);
    if (m_kind == dddiTReference)
        m_referencedObject.Serialize(stream);
}

void CDDDataItem::Read(std::istream& stream)
{
    // Every field is read into a local before any member changes, so a read that throws partway
    // leaves this item unchanged.
    const auto kind = static_cast<enumDDDataItemType>(binio::ReadInt32(stream));
    const std::int32_t mask = binio::ReadInt32(stream);
    const bool index = binio::ReadUInt8(stream) != 0;
    const bool info = binio::ReadUInt8(stream) != 0;
    std::unique_ptr<CDDCommonVariant> constant;
    if (kind == dddiTConstant)
        constant = ddmember::Read<CDDCommonVariant>(stream);
    std::unique_ptr<CDDReference> reference = ddmember::Read<CDDReference>(stream);
    std::unique_ptr<CDDObject> object;
    if (kind == dddiTReference) {
        // An absent object pointer leaves the item without an object; otherwise the object is
        // detached from the pointer that was read.
        if (const std::unique_ptr<CDDObjectPtr> pointer = ddmember::Read<CDDObjectPtr>(stream))
            object = pointer->Detach();
    }

    m_kind = kind;
    m_mask = mask;
    m_index = index;
    m_info = info;
    m_constant = std::move(constant);
    m_reference = std::move(reference);
    m_referencedObject.Attach(std::move(object));
}
