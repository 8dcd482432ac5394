#pragma once
// Small element classes, collection instances and helpers for the object-model
// tests.
#include "core/model/DDCommonList.h"
#include "core/model/DDCommonSet.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDVariableDefinitionSet.h"
#include "core/values/BinaryIO.h"
#include "core/values/CommonException.h"
#include "core/values/DDPersistent.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_elements {

// An element with a number and a name (frame: signature 39, version 1,
// int32 number, name). Comparing an element named "throw" fails.
class CTestItem : public CDDPersistent {
public:
    CTestItem() = default;
    CTestItem(std::int32_t value, const char* name) : m_value(value), m_name(name) {}

    bool operator==(const CTestItem& other) const
    {
        if (m_name == "throw" || other.m_name == "throw")
            throw ECommonException(0x80004005u, "CTestItem", "cannot compare");
        return m_value == other.m_value && m_name == other.m_name;
    }

    CStrPP ToString(int level) const override { return level < 1 ? CStrPP() : m_name; }
    void FromString(const CStrPP&) override {}
    void ToXML(std::ostream& stream) const override { stream << "<I>" << m_name << "</I>"; }
    enumSignatureClassType getClassType() const override { return enumDDEnumeratorSign; }
    int getClassVersion() const override { return 1; }

    std::int32_t m_value = 0;
    CStrPP m_name;

protected:
    void Write(std::ostream& stream) const override
    {
        binio::WriteInt32(stream, m_value);
        m_name.Serialize(stream);
    }
    void Read(std::istream& stream) override
    {
        m_value = binio::ReadInt32(stream);
        m_name.Deserialize(stream);
    }
};

struct CTestItem_makeKey {
    std::int32_t operator()(const CTestItem& item) const { return item.m_value; }
};

struct CTestItem_makeNameKey {
    CStrPP operator()(const CTestItem& item) const { return item.m_name; }
};

class CTestOrderedSet
    : public CDDSetInstance<std::int32_t, CTestItem, CTestItem_makeKey, enumDDEnumeratorSetSign, "ENUMERATORS"> {};

class CTestHashSet : public CDDSetInstance<CStrPP, CTestItem, CTestItem_makeNameKey, enumDDMemberSetSign, "MEMBERS"> {};

class CTestList : public CDDListInstance<CTestItem, enumDDMemberListSign, "MEMBER_LIST"> {};

// Sets of sets under keys from the caller, without an enclosing element.
class CTestSetSet : public CDDSetInstance<std::int32_t, CTestOrderedSet, CDDKeyFromCaller<std::int32_t, CTestOrderedSet>,
                                          enumDDDefinitionSetSetSign, ""> {};

// Text keys from the caller, held in key order.
class CTestTextOrderedSet
    : public CDDSetInstance<CStrPP, CTestItem, CDDKeyFromCaller<CStrPP, CTestItem>, enumDDValueSetSign, "",
                            CDDOrderedTable<CStrPP, CTestItem>> {};

// Expected bytes of a binary form.
struct CBytes {
    CBytes& Int32(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            text += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
        return *this;
    }
    CBytes& Text(const char* value)
    {
        const std::string bytes(value);
        Int32(static_cast<std::int32_t>(bytes.size()));
        if (!bytes.empty())
            text.append(bytes.c_str(), bytes.size() + 1);
        return *this;
    }
    CBytes& Byte(std::uint8_t value)
    {
        text += static_cast<char>(value);
        return *this;
    }
    CBytes& Frame(const CDDPersistent& object);
    // The head of a labelled object: signature, version 1, the definition
    // in its frame, the attributes flag set, the label and the help.
    CBytes& LabelledHead(std::int32_t sign, const CDDPersistent& definition, const char* label, const char* help)
    {
        return Int32(sign).Int32(1).Frame(definition).Byte(1).Text(label).Text(help);
    }
    CBytes& Item(std::int32_t value, const char* name) { return Int32(enumDDEnumeratorSign).Int32(1).Int32(value).Text(name); }

    std::string text;
};

inline std::string BinaryOf(const CDDPersistent& object)
{
    std::ostringstream out;
    object.Serialize(out);
    return out.str();
}

inline CBytes& CBytes::Frame(const CDDPersistent& object)
{
    text += BinaryOf(object);
    return *this;
}

inline void ReadFrom(const std::string& bytes, CDDPersistent& object)
{
    std::istringstream in(bytes);
    CDDPersistent::ReadExpected(in, object, "Deserialize", "Deserialize_Object");
}

// `written` writes `bytes`, and reading them gives an object equal to it;
// the object read.
template <class T>
T ExpectReadBackEqual(const T& written, const CBytes& bytes)
{
    EXPECT_EQ(BinaryOf(written), bytes.text);
    T read;
    ReadFrom(bytes.text, read);
    EXPECT_TRUE(read == written);
    return read;
}

inline std::string XmlOf(const CDDPersistent& object)
{
    std::ostringstream out;
    object.ToXML(out);
    return out.str();
}

inline void ExpectError(const ECommonException& e, std::uint32_t number, const char* source, const char* description)
{
    EXPECT_EQ(e.getErrorNumber(), number);
    EXPECT_STREQ(e.getErrorSource(), source);
    EXPECT_STREQ(e.getErrorDescription(), description);
}

// `action` must throw an E (ECommonException or a class derived from it)
// with this number and these texts.
template <class E = ECommonException, class Action>
void ExpectThrows(Action action, std::uint32_t number, const char* source, const char* description)
{
    try {
        action();
        ADD_FAILURE() << "nothing thrown, expected " << description;
    } catch (const E& e) {
        ExpectError(e, number, source, description);
    }
}

// Every proper prefix of the binary form of `written` fails to read with
// ESerializeException, and leaves the object read into as it was.
template <class T>
void ExpectEveryTruncationThrows(const T& written, const T& target)
{
    const std::string full = BinaryOf(written);
    const std::string before = BinaryOf(target);
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        T read(target);
        EXPECT_THROW(ReadFrom(full.substr(0, cut), read), ESerializeException) << "cut at " << cut;
        EXPECT_EQ(BinaryOf(read), before) << "cut at " << cut;
    }
}

// A copy of `object` written through a CDDObjectPtr and read back through an
// empty one, as top objects cross apartments.
inline CDDObjectPtr ThroughObjectPtr(const CDDObject& object)
{
    const CDDObjectPtr written(object.GetObjectCopy());
    CDDObjectPtr read;
    ReadFrom(BinaryOf(written), read);
    return read;
}

// Variable definitions with these IDs, each named "v" and its ID.
inline CDDVariableDefinitionSet VariableDefinitions(std::initializer_list<std::int32_t> ids)
{
    CDDVariableDefinitionSet set;
    for (const std::int32_t id : ids)
        set.Add(CDDDefinition(id, ("v" + CStrPP(id)).ptr(), ddoKVariableDef));
    return set;
}

// The element names in visiting order.
template <class Set>
std::vector<std::string> NamesOf(const Set& set)
{
    std::vector<std::string> names;
    for (auto entry = set.getcBegin(); entry != set.getcEnd(); ++entry)
        names.emplace_back(static_cast<const char*>(entry->second.m_name));
    return names;
}

} // namespace testing_elements
