/*
 * Tests the keyed value set, which the library cannot construct, through a small derived class.
 * The tests check that keys sort by the class-wide CStrPP comparison, that a key equal to an
 * existing one under that comparison is refused, and that the binary, XML and text forms are right
 * and read back correctly.
 */
#include "core/model/DDValueSet.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using namespace testing_elements;

namespace {

static_assert(!std::is_default_constructible_v<CDDValueSet>, "the library creates no value set");

// The library creates none; the tests make one through a class of their own.
class CTestValueSet : public CDDValueSet {
public:
    CTestValueSet() = default;
};

// Collects the keys in iteration order, which is the set's sort order.
std::vector<std::string> KeysOf(const CTestValueSet& set)
{
    std::vector<std::string> keys;
    for (auto entry = set.getcBegin(); entry != set.getcEnd(); ++entry)
        keys.emplace_back(static_cast<const char*>(entry->first));
    return keys;
}

// Restores the class-wide string comparison a test changes.
class DDValueSet : public ::testing::Test {
protected:
    // Resetting the sensitivity to 1 after each test stops a folding comparison set in one test
    // from changing key order in the others.
    void TearDown() override { CStrPP::SetCaseSensitivity(1); }
};

} // namespace

TEST_F(DDValueSet, HoldsValuesInTheStringComparisonsOrder)
{
    // exact is created before the sensitivity drops to 0 and folded after it. exact still puts the
    // capital C first, while folded orders a, b, C.
    CTestValueSet exact;
    CStrPP::SetCaseSensitivity(0);
    CTestValueSet folded;
    for (const char* key : {"b", "C", "a"}) {
        exact.Add(key, CDDCommonVariant(key));
        folded.Add(key, CDDCommonVariant(key));
    }
    EXPECT_EQ(KeysOf(exact), (std::vector<std::string>{"C", "a", "b"}));
    EXPECT_EQ(KeysOf(folded), (std::vector<std::string>{"a", "b", "C"}));

    try {
        // A key that differs only in case is refused under the folding comparison, and the count
        // stays at 3.
        folded.Add("c", CDDCommonVariant(1));
        FAIL() << "the key equals C under the folding comparison";
    } catch (const ECommonException& e) {
        EXPECT_STREQ(e.getErrorDescription(), "Set Required unique key value!");
    }
    EXPECT_THROW(exact.Add(CDDCommonVariant(1)), ECommonException) << "keys come only from callers";
    EXPECT_EQ(exact.getCount(), 3);
}

TEST_F(DDValueSet, BinaryFormCarriesTextKeysAndReadingReplacesTheContent)
{
    // Keys are written as text in key order, a then b, whatever the order of insertion, each
    // followed by its value's binary form. The XML form is empty, and level-2 text lists only the
    // values.
    CTestValueSet set;
    set.Add("b", CDDCommonVariant("two"));
    set.Add("a", CDDCommonVariant("one"));
    CBytes expected;
    expected.Int32(enumDDValueSetSign).Int32(1).Int32(2).Text("a");
    expected.text += BinaryOf(CDDCommonVariant("one"));
    expected.Text("b");
    expected.text += BinaryOf(CDDCommonVariant("two"));
    EXPECT_EQ(BinaryOf(set), expected.text);
    EXPECT_EQ(XmlOf(set), "");
    EXPECT_STREQ(set.ToString(2), "SET{Count:2, Items:map{one, two}}");

    CTestValueSet read;
    // Reading into a set that holds z replaces the content, so z is gone afterwards.
    read.Add("z", CDDCommonVariant(26));
    ReadFrom(expected.text, read);
    EXPECT_EQ(KeysOf(read), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(read == set);
}
