/*
 * Implements the method-class flags as one optional bit array sized to the 19 classes, with
 * copying, comparison, text and XML output and binary persistence that each tolerate an absent
 * array.
 */
#include "core/model/DDMethodClass.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/DDVariableClass.h"

#include <ostream>
#include <utility>

// The XML output uses the variable classes' class words, so the two counts must match; otherwise
// the build fails.
static_assert(CDDMethodClass::kClassCount == CDDVariableClass::kClassCount, "method classes share the class words");

CDDMethodClass::CDDMethodClass() : m_bits(std::make_unique<CDDBitArray>())
{
    m_bits->SetArraySize(kClassCount);
}

CDDMethodClass::CDDMethodClass(const CDDMethodClass& other)
    : CDDPersistent(other), m_bits(ddmember::CopyOf(other.m_bits))
{
}

CDDMethodClass& CDDMethodClass::operator=(const CDDMethodClass& other)
{
    if (this != &other)
        ddmember::Assign(m_bits, other.m_bits);
    return *this;
}

CDDMethodClass::~CDDMethodClass() = default;

bool CDDMethodClass::operator==(const CDDMethodClass& other) const
{
    return ddmember::Equal(m_bits, other.m_bits);
}

bool CDDMethodClass::getClassInfo(enumDDMethodClass type) const
{
    return m_bits && m_bits->GetAt(type);
}

void CDDMethodClass::putClassInfo(enumDDMethodClass type, bool on)
{
    // Without a bit array the call changes nothing. Unlike a menu item's qualification, no array
    // is created here.
    if (m_bits)
        m_bits->SetAt(type, on);
}

void CDDMethodClass::setClassInfoObject(std::unique_ptr<CDDBitArray> bits)
{
    m_bits = std::move(bits);
}

void CDDMethodClass::putClassInfoObject(const CDDBitArray& bits)
{
    ddmember::Put(m_bits, bits);
}

CStrPP CDDMethodClass::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("MethodClass{Type:");
    if (m_bits)
        text << m_bits->GetStringMask();
    text << "}";
    return text;
}

void CDDMethodClass::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDMethodClass.FromString");
}

void CDDMethodClass::ToXML(std::ostream& stream) const
{
    stream << "<METHOD_CLASS>";
    if (m_bits)
        ClassTypesToXML(stream, *m_bits);
    stream << "</METHOD_CLASS>";
}

void CDDMethodClass::Write(std::ostream& stream) const
{
    ddmember::Write(stream, m_bits);
}

void CDDMethodClass::Read(std::istream& stream)
{
    // The member is replaced only after ddmember::Read returns, which is what keeps the old array
    // when the read fails.
    m_bits = ddmember::Read<CDDBitArray>(stream);
}
