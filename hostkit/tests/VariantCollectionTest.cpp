/*
 * Checks the VariantCollection object, which keeps values in insertion order under optional text
 * keys. A value is found by key, ignoring case, or by 1-based position. The fixture creates a
 * fresh collection for each test. Its helpers turn the COM calls into plain results the
 * expectations can compare: a value's text or an error mark for a lookup, the count, and the texts
 * an enumerator yields. Each test builds a few entries with Add and then checks lookups, refusals
 * and the entries that remain.
 */
#include "hostkit/tests/HostkitTest.h"

#include "platform/base/CodePage.h"
#include "platform/com/EnumVariant.h"

#include <string>
#include <vector>

namespace {

using plat::CVariant;

// A string value as its text; any other value as a mark of its type.
std::u16string TextOf(const VARIANT& value)
{
    if (value.vt == VT_BSTR)
        return std::u16string(plat::BstrView(value.bstrVal));
    // A non-string value shows only the last decimal digit of its type, so VT_I4 (3) gives "<vt
    // 3>". Distinct types can share a mark, which still tells strings apart from other values.
    return u"<vt " + std::u16string(1, static_cast<char16_t>(u'0' + value.vt % 10)) + u">";
}

class VariantCollectionTest : public CHostkitTest {
protected:
    void SetUp() override
    {
        CHostkitTest::SetUp();
        m_collection = Create<IVariantCollection>(hostkit::CLSID_VariantCollection);
        ASSERT_TRUE(m_collection);
    }
    void TearDown() override
    {
        m_collection.Reset();
        CHostkitTest::TearDown();
    }

    // The default key is the missing marker, which adds the value without a key, reachable only by
    // its position.
    HRESULT Add(const CVariant& value, const CVariant& key = CVariant::Missing())
    {
        return m_collection->Add(&value, &key);
    }
    // The value at `key`, or "E_FAIL" and the like when the lookup fails.
    std::u16string Item(const CVariant& key)
    {
        CVariant value;
        const HRESULT hr = m_collection->get_Item(&key, &value);
        // Only S_OK and E_FAIL are told apart. Every other failure becomes "failed".
        return hr == S_OK ? TextOf(value) : hr == E_FAIL ? u"E_FAIL" : u"failed";
    }
    LONG Count()
    {
        // Starts at -1, so a get_Count that fails without writing shows a count no collection can
        // have.
        LONG count = -1;
        EXPECT_EQ(m_collection->get_Count(&count), S_OK);
        return count;
    }
    std::vector<std::u16string> Enumerated(IUnknown* enumerator)
    {
        plat::CComPtr<IEnumVARIANT> values;
        // A failed QueryInterface leaves values empty. The loop then yields nothing, and the
        // expectation reports the failure.
        EXPECT_EQ(enumerator->QueryInterface(IEnumVARIANT::kIid, values.OutVoid()), S_OK);
        std::vector<std::u16string> texts;
        CVariant value;
        while (values && values->Next(1, &value, nullptr) == S_OK) {
            texts.push_back(TextOf(value));
            // Clears the value before the next call to Next writes into it, so each fetched string
            // is released.
            value.Clear();
        }
        return texts;
    }

    plat::CComPtr<IVariantCollection> m_collection;
};

} // namespace

TEST_F(VariantCollectionTest, TextKeysIgnoreCaseAndEveryOtherKeyIsAPosition)
{
    ASSERT_EQ(Add(CVariant(u"A"), CVariant(u"Abc")), S_OK);
    ASSERT_EQ(Add(CVariant(u"B")), S_OK);
    ASSERT_EQ(Add(CVariant(u"C")), S_OK);
    // A BSTR passed by reference: the lookup has to look through VT_BYREF to reach the text.
    BSTR byReference = plat::AllocBstr(u"ABC");
    VARIANT textByReference;
    textByReference.vt = VT_BSTR | VT_BYREF;
    textByReference.pbstrVal = &byReference;

    struct SCase {
        const char* label;
        CVariant key;
        std::u16string expected;
    };
    const SCase cases[] = {
        {"key as added", CVariant(u"Abc"), u"A"},
        {"upper case", CVariant(u"ABC"), u"A"},
        {"mixed case", CVariant(u"aBC"), u"A"},
        {"text by reference", CVariant(textByReference), u"A"},
        {"position 1", CVariant(1), u"A"},
        {"position 2", CVariant(2), u"B"},
        {"1.6 is the nearest position, 2", CVariant(1.6), u"B"},
        {"2.5 rounds half to even", CVariant(2.5), u"B"},
        {"position 3", CVariant(3), u"C"},
        {"position 0", CVariant(0), u"E_FAIL"},
        {"position past the end", CVariant(4), u"E_FAIL"},
        {"position -1", CVariant(-1), u"E_FAIL"},
        {"the text 1 is a key, not a position", CVariant(u"1"), u"E_FAIL"},
        {"an empty key is position 0", CVariant(), u"E_FAIL"},
        {"a missing key is no position", CVariant::Missing(), u"E_FAIL"},
        {"unknown text", CVariant(u"abd"), u"E_FAIL"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(plat::Utf16ToUtf8(Item(c.key)), plat::Utf16ToUtf8(c.expected)) << c.label;

    VARIANT_BOOL exists = VARIANT_FALSE;
    const CVariant lower(u"abc");
    ASSERT_EQ(m_collection->Exists(&lower, &exists), S_OK);
    EXPECT_EQ(exists, VARIANT_TRUE) << "Exists with abc";
    const CVariant unknown(u"x");
    ASSERT_EQ(m_collection->Exists(&unknown, &exists), S_OK);
    EXPECT_EQ(exists, VARIANT_FALSE) << "a key not found is no failure for Exists";
    // Freed only after every lookup, since textByReference points at it.
    SysFreeString(byReference);
}

TEST_F(VariantCollectionTest, AddRefusesPresentKeysAndKeysThatAreNeitherTextNorMissing)
{
    ASSERT_EQ(Add(CVariant(u"A"), CVariant(u"Abc")), S_OK);
    VARIANT missingByReference;
    missingByReference.vt = VT_ERROR | VT_BYREF;
    SCODE missing = DISP_E_PARAMNOTFOUND;
    missingByReference.pscode = &missing;
    // VT_ERROR with DISP_E_PARAMNOTFOUND counts as a missing key even by reference, so the value
    // is added without a key.
    ASSERT_EQ(Add(CVariant(u"B"), CVariant(missingByReference)), S_OK) << "a missing key by reference";

    struct SCase {
        const char* label;
        CVariant key;
    };
    // Keys are compared ignoring case, so "aBC" collides with "Abc". Numbers, null and empty are
    // refused as keys, whether or not a matching position exists.
    const SCase refused[] = {
        {"the same key in other letters", CVariant(u"aBC")},
        {"the number 5, no such entry", CVariant(5)},
        {"the number 1, a present entry", CVariant(1)},
        {"null", CVariant::Null()},
        {"empty", CVariant()},
    };
    for (const SCase& c : refused)
        EXPECT_EQ(Add(CVariant(u"X"), c.key), E_INVALIDARG) << c.label;
    // The refused Adds added no X; only the first two entries remain.
    EXPECT_EQ(Count(), 2) << "nothing added";
    EXPECT_EQ(plat::Utf16ToUtf8(Item(CVariant(2))), "B");
}

TEST_F(VariantCollectionTest, LettersBeyondAsciiMatchThroughTheWindows1252LowerCase)
{
    struct SCase {
        const char* label;
        std::u16string added;
        std::u16string asked;
        bool found;
    };
    const SCase cases[] = {
        {"A umlaut", u"\u00C4", u"\u00E4", true},
        {"S caron, outside Latin-1", u"\u0160ere", u"\u0161ERE", true},
        {"Y diaeresis", u"\u0178", u"\u00FF", true},
        {"sharp s has no capital", u"\u00DF", u"SS", false},
        {"multiplication and division signs are no letters", u"\u00D7", u"\u00F7", false},
    };
    for (const SCase& c : cases) {
        // Each case starts from an empty collection, so keys from earlier cases cannot match.
        ASSERT_EQ(m_collection->RemoveAll(), S_OK);
        ASSERT_EQ(Add(CVariant(u"value"), CVariant(c.added)), S_OK) << c.label;
        // Case follows Windows-1252 letters. S caron and Y diaeresis lie outside Latin-1 but still
        // pair up. Sharp s does not turn into SS, and the multiplication and division signs have
        // no case.
        EXPECT_EQ(Item(CVariant(c.asked)) == u"value", c.found) << c.label;
    }
}

TEST_F(VariantCollectionTest, RemoveMovesTheLaterEntriesUp)
{
    for (const char16_t* value : {u"A", u"B", u"C"})
        ASSERT_EQ(Add(CVariant(value)), S_OK);
    const CVariant first(1);
    // Removing position 1 drops A, and B and C move to positions 1 and 2.
    ASSERT_EQ(m_collection->Remove(&first), S_OK);
    EXPECT_EQ(plat::Utf16ToUtf8(Item(CVariant(1))), "B") << "the former second entry";
    EXPECT_EQ(Count(), 2);
    const CVariant beyond(3);
    // Only two entries remain after the removal, so position 3 is not found and nothing changes.
    EXPECT_EQ(m_collection->Remove(&beyond), E_FAIL) << "key not found";
    EXPECT_EQ(Count(), 2) << "nothing removed";
}

TEST_F(VariantCollectionTest, PutReplacesTheValueInItsPlace)
{
    ASSERT_EQ(Add(CVariant(u"A"), CVariant(u"first")), S_OK);
    ASSERT_EQ(Add(CVariant(u"B")), S_OK);
    const CVariant key(u"FIRST");
    const CVariant replacement(u"A2");
    // The key matches "first" ignoring case. The entry keeps both its position 1 and its original
    // key.
    ASSERT_EQ(m_collection->put_Item(&key, &replacement), S_OK);
    EXPECT_EQ(plat::Utf16ToUtf8(Item(CVariant(1))), "A2") << "same position";
    EXPECT_EQ(plat::Utf16ToUtf8(Item(CVariant(u"first"))), "A2") << "same key";
    const CVariant missingKey(u"none");
    // putref_Item with an unknown key fails and adds no entry, as the count of 2 shows.
    EXPECT_EQ(m_collection->putref_Item(&missingKey, &replacement), E_FAIL) << "key not found";
    EXPECT_EQ(Count(), 2);
}

// A value the collection cannot copy leaves the entry as it was.
TEST_F(VariantCollectionTest, AValueThatCannotBeCopiedChangesNothing)
{
    ASSERT_EQ(Add(CVariant(u"A")), S_OK);
    VARIANT broken;
    broken.vt = 0x7FFF;
    broken.llVal = 0;
    const CVariant first(1);
    // The copy fails, so put_Item reports failure and the entry keeps A.
    EXPECT_TRUE(FAILED(m_collection->put_Item(&first, &broken))) << "put";
    EXPECT_EQ(plat::Utf16ToUtf8(Item(first)), "A") << "the old value stays";
    const CVariant missing = CVariant::Missing();
    EXPECT_TRUE(FAILED(m_collection->Add(&broken, &missing))) << "Add";
    EXPECT_EQ(Count(), 1) << "nothing added";
}

TEST_F(VariantCollectionTest, ValuesByReferenceAreStoredAsWhatTheyReferTo)
{
    plat::CComPtr<IVariantCollection> object = Create<IVariantCollection>(hostkit::CLSID_VariantCollection);
    // IVariantCollection converts to IDispatch here, so the second collection serves as an object
    // value. object keeps it alive for the whole test.
    IDispatch* objectPointer = object.Get();
    VARIANT objectByReference;
    objectByReference.vt = VT_DISPATCH | VT_BYREF;
    objectByReference.ppdispVal = &objectPointer;
    LONG number = 7;
    VARIANT numberByReference;
    numberByReference.vt = VT_I4 | VT_BYREF;
    numberByReference.plVal = &number;
    const CVariant missing = CVariant::Missing();
    ASSERT_EQ(m_collection->Add(&objectByReference, &missing), S_OK);
    ASSERT_EQ(m_collection->Add(&numberByReference, &missing), S_OK);
    // Changed after Add. The stored value must still read 7, which shows the number was copied out
    // of the caller's storage at Add time.
    number = 8;

    CVariant stored;
    const CVariant first(1);
    const CVariant second(2);
    ASSERT_EQ(m_collection->get_Item(&first, &stored), S_OK);
    ASSERT_EQ(stored.vt, VT_DISPATCH) << "the object itself";
    // The same object pointer comes back, with VT_BYREF dropped.
    EXPECT_EQ(stored.pdispVal, objectPointer);
    // Releases the object reference before get_Item writes the next value.
    stored.Clear();
    ASSERT_EQ(m_collection->get_Item(&second, &stored), S_OK);
    ASSERT_EQ(stored.vt, VT_I4) << "the number, not the caller's storage";
    EXPECT_EQ(stored.lVal, 7);
}

TEST_F(VariantCollectionTest, AnEnumeratorYieldsTheValuesItWasTakenWith)
{
    ASSERT_EQ(Add(CVariant(u"A"), CVariant(u"key")), S_OK);
    ASSERT_EQ(Add(CVariant(u"B")), S_OK);
    plat::CComPtr<IUnknown> enumerator;
    // The enumerator is taken while the collection holds A and B; C is added only afterwards.
    ASSERT_EQ(m_collection->get_NewEnum(enumerator.Out()), S_OK);
    ASSERT_EQ(Add(CVariant(u"C")), S_OK);
    // The enumerator yields values, not keys, as the collection stood when it was taken.
    EXPECT_EQ(Enumerated(enumerator.Get()), (std::vector<std::u16string>{u"A", u"B"})) << "values, not keys; no C";
}

TEST_F(VariantCollectionTest, NullArgumentsAreRefusedWithoutChange)
{
    ASSERT_EQ(Add(CVariant(u"A"), CVariant(u"key")), S_OK);
    const CVariant key(u"key");
    const CVariant value(u"B");
    CVariant result;
    struct SCase {
        const char* label;
        HRESULT hr;
    };
    // Each call runs while the array is built, in this order, before any expectation is checked.
    // None of them may change the collection.
    const SCase cases[] = {
        {"Item get without result", m_collection->get_Item(&key, nullptr)},
        {"Item get without key", m_collection->get_Item(nullptr, &result)},
        {"Item put without key", m_collection->put_Item(nullptr, &value)},
        {"Item put without value", m_collection->put_Item(&key, nullptr)},
        {"Item putref without value", m_collection->putref_Item(&key, nullptr)},
        {"Count without result", m_collection->get_Count(nullptr)},
        {"NewEnum without result", m_collection->get_NewEnum(nullptr)},
        {"Add without value", m_collection->Add(nullptr, &key)},
        {"Add without key", m_collection->Add(&value, nullptr)},
        {"Remove without key", m_collection->Remove(nullptr)},
        {"Exists without key", m_collection->Exists(nullptr, nullptr)},
        {"Exists without result", m_collection->Exists(&key, nullptr)},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.hr, E_POINTER) << c.label;
    // After all the refused calls, the single entry is still there under its key.
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(plat::Utf16ToUtf8(Item(key)), "A");
}
