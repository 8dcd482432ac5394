// The host support objects as a script sees them: made by ProgID and
// called only through IDispatch.
#include "hostkit/tests/HostkitTest.h"
#include "hostkit/tests/TestChannel.h"

#include "platform/base/CodePage.h"
#include "platform/com/EnumVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Stream.h"
#include "testsupport/platform/ScriptClient.h"

#include <string>
#include <vector>

namespace {

using plat::CVariant;

// Renders a script result as text for comparison. A failed HRESULT becomes "hr " plus its unsigned
// decimal value, so E_FAIL (0x80004005) becomes "hr 2147500037". Strings, 16- and 32-bit integers
// and booleans come out as their value, and any other type only as "vt " plus its type number.
std::string TextOf(const SScriptResult& result)
{
    if (FAILED(result.hr))
        return "hr " + std::to_string(static_cast<unsigned long>(static_cast<ULONG>(result.hr)));
    if (result.value.vt == VT_BSTR)
        return plat::Utf16ToUtf8(plat::BstrView(result.value.bstrVal));
    if (result.value.vt == VT_I4 || result.value.vt == VT_I2)
        return std::to_string(result.value.vt == VT_I4 ? result.value.lVal : result.value.iVal);
    if (result.value.vt == VT_BOOL)
        return result.value.boolVal == VARIANT_FALSE ? "False" : "True";
    return "vt " + std::to_string(result.value.vt);
}

// For Each over the object: its enumerator through DISPID_NEWENUM.
std::vector<std::string> ForEach(const CScriptObject& object)
{
    // The enumerator is asked for as a property get of DISPID_NEWENUM, as a script's For Each
    // does. If the result is not a non-null IUnknown, or lacks IEnumVARIANT, values stays null and
    // the loop yields an empty list.
    const SScriptResult newEnum = object.Invoke(DISPID_NEWENUM, DISPATCH_PROPERTYGET, {});
    plat::CComPtr<IEnumVARIANT> values;
    if (newEnum.value.vt == VT_UNKNOWN && newEnum.value.punkVal)
        newEnum.value.punkVal->QueryInterface(IEnumVARIANT::kIid, values.OutVoid());
    std::vector<std::string> texts;
    CVariant value;
    // Fetches one value at a time and stops at the first result other than S_OK. Clear releases
    // each value before the next Next writes into the same variant.
    while (values && values->Next(1, &value, nullptr) == S_OK) {
        texts.push_back(TextOf({S_OK, value}));
        value.Clear();
    }
    return texts;
}

class HostkitScriptTest : public CHostkitTest { };

} // namespace

TEST_F(HostkitScriptTest, EveryClassIsMadeByEitherProgId)
{
    for (const char16_t* progId :
         {u"Hostkit.VariantCollection", u"Hostkit.VariantCollection.1", u"Hostkit.ChannelCollection",
          u"Hostkit.ChannelCollection.1", u"Hostkit.VBIStream", u"Hostkit.VBIStream.1", u"Hostkit.KVXPBXMLProcessor",
          u"Hostkit.KVXPBXMLProcessor.1"}) {
        // hr starts as E_FAIL and is reported with the ProgID when Create gives an empty object.
        HRESULT hr = E_FAIL;
        EXPECT_FALSE(CScriptObject::Create(progId, &hr).IsEmpty()) << plat::Utf16ToUtf8(progId) << " hr " << hr;
    }
}

TEST_F(HostkitScriptTest, AVariantCollectionByProgId)
{
    CScriptObject collection = CScriptObject::Create(u"Hostkit.VariantCollection");
    ASSERT_FALSE(collection.IsEmpty());
    // Add takes the item and then an optional key.
    ASSERT_EQ(collection.Call(u"Add", {CVariant(u"A"), CVariant(u"Abc")}).hr, S_OK);
    // An item added without a key can only be reached by its position.
    ASSERT_EQ(collection.Call(u"Add", {CVariant(u"B")}).hr, S_OK) << "the key left out";
    ASSERT_EQ(collection.Call(u"Add", {CVariant(u"C")}).hr, S_OK);
    // Keys compare without regard to case, so "aBC" collides with the "Abc" given to "A". A number
    // is refused as a key, and neither refused call adds anything.
    EXPECT_EQ(collection.Call(u"Add", {CVariant(u"X"), CVariant(u"aBC")}).hr, E_INVALIDARG) << "present key";
    EXPECT_EQ(collection.Call(u"Add", {CVariant(u"X"), CVariant(5)}).hr, E_INVALIDARG) << "number as key";

    struct SCase {
        const char* label;
        CVariant key;
        std::string expected;
    };
    // A text key ignores case, and a number is a 1-based position: 1.6 picks position 2, "B".
    // Positions 0 and -1 fail with E_FAIL. The text "1" is looked up as a key, not a position, and
    // fails like a missing key.
    const SCase cases[] = {
        {"ABC", CVariant(u"ABC"), "A"},
        {"position 1.6", CVariant(1.6), "B"},
        {"position 3", CVariant(3), "C"},
        {"position 0", CVariant(0), "hr 2147500037"},
        {"position -1", CVariant(-1), "hr 2147500037"},
        {"the text 1", CVariant(u"1"), "hr 2147500037"},
        {"a key not added yet", CVariant(u"\u00C4"), "hr 2147500037"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(TextOf(collection.Get(u"Item", {c.key})), c.expected) << c.label;
    // Three, because the two refused Adds added nothing.
    EXPECT_EQ(TextOf(collection.Get(u"Count")), "3");
    // Exists answers a VT_BOOL, which TextOf shows as "True".
    EXPECT_EQ(TextOf(collection.Call(u"Exists", {CVariant(u"abc")})), "True") << "a boolean, VT_BOOL";

    const DISPID item = collection.IdOf(u"Item");
    // A property put on Item at position 2 replaces "B" with "B2" in place. It goes through Invoke
    // because a put needs DISPATCH_PROPERTYPUT, not a get or call.
    ASSERT_EQ(collection.Invoke(item, DISPATCH_PROPERTYPUT, {CVariant(2), CVariant(u"B2")}).hr, S_OK);
    ASSERT_EQ(collection.Call(u"Add", {CVariant(u"\u00E4"), CVariant(u"\u00C4")}).hr, S_OK);
    // The item "ä" was added under the key "Ä" and is found through "ä", so case folding covers
    // more than ASCII; the value comes back as its UTF-8 bytes.
    EXPECT_EQ(TextOf(collection.Get(u"Item", {CVariant(u"\u00E4")})), "\xC3\xA4") << "found by its lower case";
    ASSERT_EQ(collection.Call(u"Remove", {CVariant(1)}).hr, S_OK);
    // Removing position 1 drops "A", and enumeration keeps insertion order for the rest.
    EXPECT_EQ(ForEach(collection), (std::vector<std::string>{"B2", "C", "\xC3\xA4"}));
}

TEST_F(HostkitScriptTest, AByteArrayThroughAStreamByProgId)
{
    CScriptObject adapter = CScriptObject::Create(u"Hostkit.VBIStream");
    ASSERT_FALSE(adapter.IsEmpty());
    plat::CComPtr<plat::CMemoryStream> stream = plat::CreateComObject<plat::CMemoryStream>();
    const CVariant streamArgument(static_cast<IUnknown*>(static_cast<IStream*>(stream.Get())));
    // A zero-based vector of the three bytes 1, 2, 3.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 3);
    for (LONG i = 0; i < 3; ++i) {
        BYTE value = static_cast<BYTE>(i + 1);
        SafeArrayPutElement(array, &i, &value);
    }
    ASSERT_EQ(adapter.Call(u"Write", {streamArgument, CVariant::Array(VT_UI1, array)}).hr, S_OK);
    // After writing three bytes the stream holds 51, so Write stores more than the raw bytes; the
    // test pins only the total size.
    EXPECT_EQ(stream->Bytes().size(), 51u);

    // Rewinds the stream, because Write left the position at its end and Read would otherwise
    // start there.
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    const SScriptResult read = adapter.Call(u"Read", {streamArgument});
    ASSERT_EQ(read.hr, S_OK);
    ASSERT_EQ(read.value.vt, VT_ARRAY | VT_UI1) << "the buffer is the call's result";
    std::vector<BYTE> bytes(3);
    for (LONG i = 0; i < 3; ++i)
        SafeArrayGetElement(read.value.parray, &i, &bytes[static_cast<std::size_t>(i)]);
    EXPECT_EQ(bytes, (std::vector<BYTE>{1, 2, 3}));
    // A value that is not a byte array is refused with E_FAIL.
    EXPECT_EQ(adapter.Call(u"Write", {streamArgument, CVariant(u"no array")}).hr, E_FAIL);
}

TEST_F(HostkitScriptTest, AChannelCollectionByProgId)
{
    CScriptObject collection = CScriptObject::Create(u"Hostkit.ChannelCollection");
    ASSERT_FALSE(collection.IsEmpty());
    plat::CComPtr<CTestChannel> first = plat::CreateComObject<CTestChannel>(u"FDT\\AI1");
    plat::CComPtr<CTestChannel> second = plat::CreateComObject<CTestChannel>(u"FDT\\AI2");
    // The first channel gets the key "AI1"; the second is added without a key.
    ASSERT_EQ(collection.Call(u"Add", {CVariant(static_cast<IDispatch*>(first.Get())), CVariant(u"AI1")}).hr, S_OK);
    ASSERT_EQ(collection.Call(u"Add", {CVariant(static_cast<IDispatch*>(second.Get()))}).hr, S_OK);
    // The collection itself is a dispatch object but not a channel, so Add refuses it with
    // DISP_E_TYPEMISMATCH.
    EXPECT_EQ(collection.Call(u"Add", {CVariant(static_cast<IDispatch*>(collection.Get()))}).hr, DISP_E_TYPEMISMATCH)
        << "an object that is no channel";

    // The key "ai1" finds the channel added under "AI1", so lookup ignores case here too.
    CScriptObject channel = collection.Get(u"Item", {CVariant(u"ai1")}).Object();
    ASSERT_FALSE(channel.IsEmpty());
    EXPECT_EQ(TextOf(channel.Call(u"GetChannelPath")), "FDT\\AI1");
    EXPECT_EQ(TextOf(collection.Get(u"Count")), "2");
    EXPECT_EQ(ForEach(collection).size(), 2u);
    // Dropping the script's references to the channel and the collection must leave the test's own
    // reference as the only one. That shows the collection released every reference it held to the
    // channel.
    channel = CScriptObject();
    collection = CScriptObject();
    EXPECT_EQ(first->RefCount(), 1) << "released with the collection";
}
