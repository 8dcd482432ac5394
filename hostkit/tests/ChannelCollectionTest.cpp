/*
 * Tests a COM channel collection through its host interface and through the read-only frame face
 * queried from the same object. Each test gets a fresh collection and two test channels with paths
 * FDT\AI1 and FDT\AI2. The tests cover adding by key or without one, lookup by key or 1-based
 * position, enumeration, replacement, late binding by dispatch id, and the reference counts left
 * on the channels. TearDown releases the collection before the channels, so the collection drops
 * its references while the test's channels are still alive.
 */
#include "hostkit/tests/HostkitTest.h"
#include "hostkit/tests/TestChannel.h"

#include "platform/base/CodePage.h"
#include "platform/com/EnumVariant.h"
#include "platform/joinery/testing/DispatchCall.h"

#include <vector>

namespace {

using plat::CVariant;

class ChannelCollectionTest : public CHostkitTest {
protected:
    void SetUp() override
    {
        CHostkitTest::SetUp();
        m_collection = Create<IChannelCollection>(hostkit::CLSID_ChannelCollection);
        ASSERT_TRUE(m_collection);
        for (const char16_t* path : {u"FDT\\AI1", u"FDT\\AI2"})
            m_channels.push_back(plat::CreateComObject<CTestChannel>(path));
    }
    void TearDown() override
    {
        m_collection.Reset();
        m_channels.clear();
        CHostkitTest::TearDown();
    }

    std::u16string Item(const CVariant& key)
    {
        plat::CComPtr<IFdtChannel> channel;
        const HRESULT hr = m_collection->get_Item(&key, channel.Out());
        // Turns get_Item's result into one string, so a case table can compare hits and failures
        // alike: S_OK gives the channel's path, E_FAIL its name, and any other code "failed".
        return hr == S_OK ? PathOf(channel.Get()) : hr == E_FAIL ? u"E_FAIL" : u"failed";
    }

    plat::CComPtr<IChannelCollection> m_collection;
    std::vector<plat::CComPtr<CTestChannel>> m_channels;
};

} // namespace

TEST_F(ChannelCollectionTest, ChannelsAreFoundByKeyAndPositionAndEnumeratedInOrder)
{
    const CVariant ai1(u"AI1");
    const CVariant ai1Lower(u"ai1");
    ASSERT_EQ(m_collection->Add(m_channels[0].Get(), &ai1), S_OK);
    const CVariant missing = CVariant::Missing();
    // A Missing key adds the channel with no key; it can still be reached by position.
    ASSERT_EQ(m_collection->Add(m_channels[1].Get(), &missing), S_OK);
    // "ai1" is refused after "AI1", and the key case below finds AI1 by "ai1", so keys match
    // without regard to case.
    EXPECT_EQ(m_collection->Add(m_channels[1].Get(), &ai1Lower), E_INVALIDARG) << "the store's rules";
    EXPECT_EQ(m_collection->Add(nullptr, &missing), E_POINTER) << "no channel";

    struct SCase {
        const char* label;
        CVariant key;
        std::u16string expected;
    };
    // Positions count from 1: position 2 is the second channel, and 3, past the end of two, gives
    // E_FAIL.
    const SCase cases[] = {
        {"key", CVariant(u"ai1"), u"FDT\\AI1"},
        {"position 2", CVariant(2), u"FDT\\AI2"},
        {"position 3", CVariant(3), u"E_FAIL"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(plat::Utf16ToUtf8(Item(c.key)), plat::Utf16ToUtf8(c.expected)) << c.label;

    plat::CComPtr<IUnknown> enumerator;
    ASSERT_EQ(m_collection->get_NewEnum(enumerator.Out()), S_OK);
    plat::CComPtr<IEnumVARIANT> values = enumerator.As<IEnumVARIANT>();
    ASSERT_TRUE(values);
    std::vector<IDispatch*> enumerated;
    CVariant value;
    // Each Next call fetches one VARIANT. Clear releases the reference that fetch added, so the
    // stored pointers are only compared for identity, not held.
    while (values->Next(1, &value, nullptr) == S_OK) {
        EXPECT_EQ(value.vt, VT_DISPATCH) << "channels as objects";
        enumerated.push_back(value.vt == VT_DISPATCH ? value.pdispVal : nullptr);
        value.Clear();
    }
    EXPECT_EQ(enumerated, (std::vector<IDispatch*>{m_channels[0].Get(), m_channels[1].Get()}));
}

TEST_F(ChannelCollectionTest, AnEntryThatIsNoChannelGivesANullChannel)
{
    const CVariant missing = CVariant::Missing();
    ASSERT_EQ(m_collection->Add(m_channels[0].Get(), &missing), S_OK);
    // Once the entry no longer answers as a channel, get_Item still returns S_OK but hands back a
    // null channel.
    m_channels[0]->StopAnsweringAsChannel();
    plat::CComPtr<IFdtChannel> channel;
    const CVariant first(1);
    EXPECT_EQ(m_collection->get_Item(&first, channel.Out()), S_OK);
    EXPECT_FALSE(channel);
}

TEST_F(ChannelCollectionTest, PutrefReplacesTheChannelUnderItsKey)
{
    const CVariant key(u"AI");
    ASSERT_EQ(m_collection->Add(m_channels[0].Get(), &key), S_OK);
    ASSERT_EQ(m_collection->putref_Item(&key, m_channels[1].Get()), S_OK);
    EXPECT_EQ(plat::Utf16ToUtf8(Item(key)), "FDT\\AI2");
    EXPECT_EQ(m_collection->putref_Item(&key, nullptr), E_POINTER) << "no channel";
    // A count of 1 means only the test still holds the first channel. The failed null putref left
    // the second channel under the key.
    EXPECT_EQ(m_channels[0]->RefCount(), 1) << "the replaced channel was released";
}

TEST_F(ChannelCollectionTest, TheFrameFaceAnswersFromTheFdtMemberList)
{
    const CVariant key(u"AI1");
    ASSERT_EQ(m_collection->Add(m_channels[0].Get(), &key), S_OK);
    plat::CComPtr<ReadOnlyChannelCollection> frameFace = m_collection.As<ReadOnlyChannelCollection>();
    ASSERT_TRUE(frameFace);
    // COM identity: querying IUnknown from both faces yields one pointer because they are one
    // object.
    EXPECT_EQ(frameFace.As<IUnknown>().Get(), m_collection.As<IUnknown>().Get()) << "one identity";

    LONG count = 0;
    ASSERT_EQ(frameFace->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    plat::CComPtr<IFdtChannel> channel;
    ASSERT_EQ(frameFace->get_Item(&key, channel.Out()), S_OK);
    EXPECT_EQ(plat::Utf16ToUtf8(PathOf(channel.Get())), "FDT\\AI1");

    // Late-bound through each face: the FDT list puts Item at DISPID_VALUE.
    IDispatch* frameDispatch = frameFace.Get();
    std::u16string itemName = u"Item";
    LPOLESTR names[] = {itemName.data()};
    DISPID frameId = DISPID_UNKNOWN;
    DISPID hostId = DISPID_UNKNOWN;
    ASSERT_EQ(frameDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &frameId), S_OK);
    ASSERT_EQ(static_cast<IDispatch*>(m_collection.Get())->GetIDsOfNames(IID_NULL, names, 1, 0, &hostId), S_OK);
    EXPECT_EQ(frameId, DISPID_VALUE);
    // The host face reports a dispatch id for Item different from the frame face's DISPID_VALUE.
    EXPECT_EQ(hostId, 0x60030000);
    CVariant result;
    // On the frame face, dispatch id 1 is the Count property, read as a VT_I4.
    ASSERT_EQ(joinery::InvokeByDispid(frameDispatch, 1, DISPATCH_PROPERTYGET, {}, &result), S_OK) << "Count";
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 1);
    result.Clear();
    // DISPID_VALUE with the argument 1 reads Item by position and returns the channel as a
    // dispatch object.
    ASSERT_EQ(joinery::InvokeByDispid(frameDispatch, DISPID_VALUE, DISPATCH_PROPERTYGET, {CVariant(1)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_DISPATCH);

    plat::CComPtr<ITypeInfo> typeInfo;
    ASSERT_EQ(frameDispatch->GetTypeInfo(0, 0, typeInfo.Out()), S_OK);
    BSTR name = nullptr;
    // Member id -1 asks for the type's own documentation, whose name is the interface name.
    ASSERT_EQ(typeInfo->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(plat::Utf16ToUtf8(plat::BstrView(name)), "ReadOnlyChannelCollection");
    // The caller owns the BSTR that GetDocumentation returned.
    SysFreeString(name);
}

TEST_F(ChannelCollectionTest, TheLastReleaseEmptiesTheStoreAndReleasesEveryChannel)
{
    const CVariant missing = CVariant::Missing();
    for (const auto& channel : m_channels)
        ASSERT_EQ(m_collection->Add(channel.Get(), &missing), S_OK);
    plat::CComPtr<ReadOnlyChannelCollection> frameFace = m_collection.As<ReadOnlyChannelCollection>();
    m_collection.Reset();
    // The test and the collection still reference the channel because the frame face keeps the
    // collection alive after the host pointer is reset.
    EXPECT_EQ(m_channels[0]->RefCount(), 2) << "the frame's face keeps the collection";
    frameFace.Reset();
    // Releasing the last face empties the store, dropping every channel back to the test's single
    // reference.
    for (const auto& channel : m_channels)
        EXPECT_EQ(channel->RefCount(), 1) << "only the test holds the channel";
}
