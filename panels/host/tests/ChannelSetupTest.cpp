// The channel setup the container watches: which names are channel-setup
// variables and their channel numbers, the notices a changed value sends
// the frame (one per channel of the DTM, none for an unchanged value), the
// range error, and the busy flag after a failed notice.
#include "panels/host/ChannelSetup.h"

#include "core/automation/tests/AutomationTestSupport.h"
#include "core/model/DDVariable.h"
#include "hostkit/HostkitLib.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/EnumVariant.h"
#include "platform/fdt/DtmChannel.h"
#include "testsupport/RecordingFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hostpanels::CChannelSetup;

// System tag handed to every Check; it becomes the first argument of each recorded notice, as in
// "OnChannelFunctionChanged(DTM 7, /ch/1)".
constexpr char16_t kSystemTag[] = u"DTM 7";

// A channel that answers its path.
class CPathChannel final : public plat::CDispatchObject<CPathChannel, plat::CPlainRefCount, IFdtChannel> {
public:
    // The dispatch table covers IFdtChannel alone; the object serves only its path.
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CPathChannel, IFdtChannel>(); }
    explicit CPathChannel(std::u16string path) : m_path(std::move(path)) { }

    // Only GetChannelPath answers; the parameter members return E_NOTIMPL, so the setup under test
    // can rely on nothing but the path.
    HRESULT GetChannelParameters(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetChannelPath(BSTR* result) override
    {
        *result = plat::CBstr(m_path).Detach();
        return S_OK;
    }
    HRESULT SetChannelParameters(BSTR, BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }

private:
    std::u16string m_path;
};

// The channels of a DTM in order, through both of the collection's faces.
class CChannels final
    : public plat::CDispatchObject<CChannels, plat::CPlainRefCount, IChannelCollection, ReadOnlyChannelCollection> {
public:
    // The table is built for IChannelCollection, while ReadOnlyChannelCollection is reached
    // through QueryInterface in CChannelDtm::GetChannels.
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CChannels, IChannelCollection>();
    }
    // Each path becomes one CPathChannel kept as an IDispatch variant, in the given order; the
    // enumerator yields them in that order, which is why the notices come out /ch/1 before /ch/3.
    explicit CChannels(const std::vector<std::u16string>& paths)
    {
        for (const auto& path : paths)
            m_channels.emplace_back(static_cast<IDispatch*>(plat::CreateComObject<CPathChannel>(path).Get()));
    }

    // Item access is not implemented, so the channels can be reached only through get_Count and
    // get_NewEnum.
    HRESULT get_Item(const VARIANT*, IFdtChannel**) override { return E_NOTIMPL; }
    HRESULT putref_Item(const VARIANT*, IFdtChannel*) override { return E_NOTIMPL; }
    HRESULT get_Count(LONG* result) override
    {
        *result = static_cast<LONG>(m_channels.size());
        return S_OK;
    }
    // The enumerator walks m_channels, the variants built in the constructor.
    HRESULT get_NewEnum(IUnknown** result) override { return plat::CEnumVariant::Create(m_channels, result); }
    HRESULT Add(IFdtChannel*, joinery::COptionalVariant) override { return E_NOTIMPL; }
    HRESULT Remove(const VARIANT*) override { return E_NOTIMPL; }
    HRESULT RemoveAll() override { return E_NOTIMPL; }
    HRESULT Exists(const VARIANT*, VARIANT_BOOL*) override { return E_NOTIMPL; }

private:
    std::vector<plat::CVariant> m_channels;
};

// A DTM with IDtmChannel; without channels it hands out none, as before it runs.
class CChannelDtm final : public plat::CDispatchObject<CChannelDtm, plat::CPlainRefCount, IDtmChannel> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CChannelDtm, IDtmChannel>(); }
    explicit CChannelDtm(std::vector<std::u16string> paths) : m_paths(std::move(paths)) { }

    // The out pointer is cleared first, so a DTM with no paths answers S_OK with a null
    // collection, the "no channels yet" case the second fixture test uses.
    HRESULT GetChannels(ReadOnlyChannelCollection** result) override
    {
        *result = nullptr;
        if (m_paths.empty())
            return S_OK;
        const auto channels = plat::CreateComObject<CChannels>(m_paths);
        // QueryInterface gives the caller its own reference to the collection; the local smart
        // pointer drops its reference on return.
        return channels->QueryInterface(ReadOnlyChannelCollection::kIid, reinterpret_cast<void**>(result));
    }

private:
    std::vector<std::u16string> m_paths;
};

// Per the table, only the exact-case prefix followed by exactly two more characters is a setup
// name (22 characters). The number comes from the last two characters whether or not the name is a
// setup name: "100" gives 0 from "00", the lowercase name gives 7, and pairs that are not a number
// ("AB", two spaces, "p7", "SC") give -1. " 5" and "-1" parse as 5 and -1.
TEST(ChannelSetupNameTest, OnlyTheNameWithTwoMoreCharactersIsAChannelSetup)
{
    const struct {
        const char16_t* name;
        bool isSetup;
        std::int32_t channel;
    } cases[] = {
        {u"_KVXGSD_ChannelSetup07", true, 7},  {u"_KVXGSD_ChannelSetup99", true, 99},
        {u"_KVXGSD_ChannelSetup 5", true, 5},  {u"_KVXGSD_ChannelSetup-1", true, -1},
        {u"_KVXGSD_ChannelSetupAB", true, -1}, {u"_KVXGSD_ChannelSetup  ", true, -1},
        {u"_KVXGSD_ChannelSetup7", false, -1}, {u"_KVXGSD_ChannelSetup100", false, 0},
        {u"_kvxgsd_channelsetup07", false, 7}, {u"TAG_DESC", false, -1},
    };
    for (const auto& test : cases) {
        // Narrows each UTF-16 unit to a char for the failure message; every name in the table is
        // ASCII.
        const std::string label(test.name, test.name + std::char_traits<char16_t>::length(test.name));
        EXPECT_EQ(CChannelSetup::IsChannelSetupName(test.name), test.isSetup) << label;
        EXPECT_EQ(CChannelSetup::ChannelNumber(test.name), test.channel) << label;
    }
}

class ChannelSetupTest : public CWrapperTest {
protected:
    // Builds an int-typed DD variable with id 500 and the given name and value, wraps it through
    // the fixture's registry and returns its ICDDObject face, the form Check takes.
    plat::CComPtr<ICDDObject> SetupVariable(const char* name, std::int32_t value)
    {
        auto* variable = new CDDVariable(CDDDefinition(500, name, ddoKVariableDef));
        variable->putTypeInfo(CDDType(ddvTInt));
        variable->putValue(CDDCommonVariant(value));
        const auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
        plat::CComPtr<ICDDObject> object;
        wrapped.QueryInterface(object);
        return object;
    }
    void Check(const char* name, std::int32_t value)
    {
        // The fixture DTM goes in as IDtmChannel and the recording frame as the receiver of the
        // notices, both with the same system tag.
        m_setup.Check(*SetupVariable(name, value), static_cast<IDtmChannel*>(m_dtm.Get()), m_frame.Get(), kSystemTag);
    }
    // Only OnChannelFunctionChanged calls recorded since the frame's last ClearCalls are returned.
    std::vector<std::string> Notices() const { return m_frame->Recorder().CallTexts("OnChannelFunctionChanged"); }

    CObjectRegistry m_registry;
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CChannelDtm> m_dtm =
        plat::CreateComObject<CChannelDtm>(std::vector<std::u16string>{u"/ch/1", u"/ch/3"});
    // Keeps the last value per channel across the Checks of one test; each test gets a fresh
    // fixture and so starts with nothing seen.
    CChannelSetup m_setup;
};

TEST_F(ChannelSetupTest, AChangedValueTellsTheFrameOfEveryChannelAndAnUnchangedOneNothing)
{
    Check("_KVXGSD_ChannelSetup07", 12);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"OnChannelFunctionChanged(DTM 7, /ch/1)",
                                                   "OnChannelFunctionChanged(DTM 7, /ch/3)"}))
        << "the first value counts as a change: one notice per channel, in order";
    EXPECT_EQ(m_setup.LastValue(7), 12) << "the value kept";
    EXPECT_EQ(m_setup.LastValue(8), CChannelSetup::kNotSeen) << "other channels untouched";

    // Cleared so the checks below count only their own notices.
    m_frame->Recorder().ClearCalls();
    Check("_KVXGSD_ChannelSetup07", 12);
    EXPECT_TRUE(Notices().empty()) << "the same value again";
    Check("_KVXGSD_ChannelSetup07", 7);
    // Calls were not cleared after the repeated 12, so the two notices here come from the change
    // to 7 alone.
    EXPECT_EQ(Notices().size(), 2u) << "a changed value";
    m_frame->Recorder().ClearCalls();
    Check("TAG_DESC", 1);
    EXPECT_TRUE(Notices().empty()) << "no channel-setup variable";
    EXPECT_FALSE(m_setup.Busy()) << "not busy after the notices";
}

TEST_F(ChannelSetupTest, WithoutTheDtmsChannelFaceOrTheFramesEventsNobodyIsTold)
{
    // The frame object itself is passed as the DTM; the test expects no notice from an object used
    // this way.
    m_setup.Check(*SetupVariable("_KVXGSD_ChannelSetup01", 3), static_cast<IDtmEvents*>(m_frame.Get()), m_frame.Get(),
                  kSystemTag);
    EXPECT_TRUE(Notices().empty()) << "a DTM without IDtmChannel";
    m_setup.Check(*SetupVariable("_KVXGSD_ChannelSetup01", 4), static_cast<IDtmChannel*>(m_dtm.Get()), nullptr,
                  kSystemTag);
    EXPECT_TRUE(Notices().empty()) << "no frame events";
    const auto idle = plat::CreateComObject<CChannelDtm>(std::vector<std::u16string>{});
    m_setup.Check(*SetupVariable("_KVXGSD_ChannelSetup01", 5), static_cast<IDtmChannel*>(idle.Get()), m_frame.Get(),
                  kSystemTag);
    EXPECT_TRUE(Notices().empty()) << "a DTM that hands out no channels yet";
    // Values 3, 4 and 5 were each recorded although no notice went out; the last one, 5, remains.
    EXPECT_EQ(m_setup.LastValue(1), 5) << "each value was still kept";
}

TEST_F(ChannelSetupTest, AChannelNumberOutsideTheRangeIsASubscriptError)
{
    // By the name table both names give channel -1: one parses to -1, the other is not a number.
    for (const char* name : {"_KVXGSD_ChannelSetup-1", "_KVXGSD_ChannelSetupXY"}) {
        try {
            Check(name, 1);
            // Reached only when Check returns normally instead of raising.
            ADD_FAILURE() << name << ": raised";
        } catch (const plat::EAutomationError& error) {
            // Automation error number 9 is the one the test expects for an out-of-range channel.
            EXPECT_EQ(error.Number(), 9) << name << ": subscript out of range";
        }
    }
    EXPECT_TRUE(Notices().empty()) << "nobody told";
}

TEST_F(ChannelSetupTest, AFailedNoticeLeavesTheSetupFreeForTheNextChange)
{
    // The recording frame fails every OnChannelFunctionChanged call from now on, so the first
    // notice (/ch/1) fails and /ch/3 is never sent.
    m_frame->Fail("OnChannelFunctionChanged");
    EXPECT_THROW(Check("_KVXGSD_ChannelSetup03", 1), plat::EAutomationError) << "the failure is raised";
    EXPECT_FALSE(m_setup.Busy()) << "no longer busy";
    EXPECT_EQ(Notices().size(), 1u) << "the notices end at the failure";
    // Check and Notices both read m_frame, so replacing it sends later notices to a frame that
    // does not fail; 2 differs from the 1 of the failed check, so it counts as a change.
    m_frame = plat::CreateComObject<CRecordingFrame>();
    Check("_KVXGSD_ChannelSetup03", 2);
    EXPECT_EQ(Notices().size(), 2u) << "a later change is reported";
}

} // namespace
