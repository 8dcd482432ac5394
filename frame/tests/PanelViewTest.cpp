// The panel view's hold on its control's change notices: a panel whose
// refresh reports its values changed on every tick is kept open for a
// minute of virtual time, and the view holds no more notices than one
// pass of the loop's work brings.
#include "frame/PanelView.h"
#include "panels/pages/demo/DtmStandIn.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/fdt/Dtm.h"
#include "platform/fdt/DtmActiveXControl.h"
#include "platform/fdt/DtmActiveXInformation.h"
#include "platform/joinery/InterfaceDispatch.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/host/UserControl.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kMinuteMs = 60000;

// A panel that reports its value and the value's status changed on every
// tick of its refresh, from Init to PrepareToRelease.
class CRefreshingPanel final : public plat::CUserControl<CRefreshingPanel>,
                               public joinery::CSecondDispatch<CRefreshingPanel, IDtmActiveXControl> {
    using CControl = plat::CUserControl<CRefreshingPanel>;

public:
    static constexpr char16_t kProgId[] = u"FrameTest.RefreshingPanel";
    static constexpr DISPID kValue = 1;
    static constexpr DISPID kStatus = 2;
    static constexpr std::uint32_t kTickMs = 100;

    // Only the names matter: a notice carries the member's id.
    static const plat::CDispatchTable& DispatchTable()
    {
        const auto property = [](std::u16string name, DISPID id) {
            return plat::SDispMember{.name = std::move(name),
                                     .dispid = id,
                                     .kind = plat::EDispKind::PropertyGet,
                                     .resultType = VT_I4,
                                     .invoke = [](void*, plat::CDispArgs&, VARIANT*) { return S_OK; }};
        };
        static const plat::CDispatchTable table(GUID_NULL, u"RefreshingPanel",
                                                {property(u"Value", kValue), property(u"Status", kStatus)});
        return table;
    }
    static plat::SClassEntry ClassEntry()
    {
        return {.clsid = plat::MakeGuid("3F1B7C52-8E4A-4D06-B9A1-6C2E0D7F4A93"),
                .progId = kProgId,
                .versionedProgId = std::u16string(kProgId) + u".1",
                .create = &plat::CreateInstanceOf<CRefreshingPanel>};
    }
    static CRefreshingPanel*& Current()
    {
        static CRefreshingPanel* current = nullptr;
        return current;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override { return CControl::QueryInterface(iid, object); }
    ULONG AddRef() override { return CControl::AddRef(); }
    ULONG Release() override { return CControl::Release(); }

    CRefreshingPanel() { Current() = this; }
    ~CRefreshingPanel() override
    {
        StopRefresh();
        Current() = nullptr;
    }

    std::uint32_t Reports() const { return m_reports; }
    void ReportChanged()
    {
        ++m_reports;
        PropertyChanged(u"Value");
        PropertyChanged(u"Status");
    }

    HRESULT Init(BSTR, BSTR, IDtm*, VARIANT_BOOL* result) override
    {
        m_refresh = plat::CEventLoop::Current().SetTimer(kTickMs, [this] { ReportChanged(); });
        *result = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT PrepareToRelease(VARIANT_BOOL* result) override
    {
        StopRefresh();
        *result = VARIANT_TRUE;
        return S_OK;
    }

protected:
    void* FindInterface(REFIID iid) override
    {
        return iid == IDtmActiveXControl::kIid ? static_cast<IDtmActiveXControl*>(this) : CControl::FindInterface(iid);
    }
    void OnTerminate() override { StopRefresh(); }

private:
    void StopRefresh()
    {
        if (m_refresh)
            plat::CEventLoop::Current().KillTimer(*m_refresh);
        m_refresh.reset();
    }

    std::optional<plat::CEventLoop::TimerId> m_refresh;
    std::uint32_t m_reports = 0;
};

// A DTM that names the refreshing panel for every function and does
// nothing else.
class CPanelDtm final : public plat::CDispatchObject<CPanelDtm, plat::CPlainRefCount, hostpanels::demo::CDtmStandIn,
                                                    IDtmActiveXInformation> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CPanelDtm, IDtm>(); }

    HRESULT GetActiveXGuid(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetActiveXProgId(BSTR, BSTR* result) override
    {
        *result = plat::CBstr(CRefreshingPanel::kProgId).Detach();
        return S_OK;
    }
};

class PanelViewTest : public ::testing::Test {
protected:
    PanelViewTest() : m_cookie(plat::CClassTable::RegisterInProcess(CRefreshingPanel::ClassEntry())) {}
    ~PanelViewTest() override { plat::CClassTable::RevokeInProcess(m_cookie); }

    CTestClock<plat::CLoopVirtualClock> m_clock;
    DWORD m_cookie;
    plat::CComPtr<CPanelDtm> m_dtm = plat::CreateComObject<CPanelDtm>();
};

TEST_F(PanelViewTest, APanelKeptOpenHoldsNoMoreChangeNoticesThanOnePassOfWorkBrings)
{
    CPanelView view;
    ASSERT_TRUE(view.Open(*m_dtm, u"<FDT/>", u"panel")) << "Init's answer";
    ASSERT_NE(CRefreshingPanel::Current(), nullptr) << "the panel made";

    // Notices the frame's own calls bring wait until the next pass.
    CRefreshingPanel::Current()->ReportChanged();
    EXPECT_EQ(view.UnhandledChanges(), (std::vector<DISPID>{CRefreshingPanel::kValue, CRefreshingPanel::kStatus}))
        << "before the pass, in order";
    view.KeepOpen(0);
    EXPECT_TRUE(view.UnhandledChanges().empty()) << "after the pass";

    // A minute of refresh gives 1,200 notices; one tick's two are all the
    // room the view ever takes for them.
    view.KeepOpen(kMinuteMs);
    EXPECT_EQ(CRefreshingPanel::Current()->Reports(), 1 + kMinuteMs / CRefreshingPanel::kTickMs) << "every tick";
    EXPECT_TRUE(view.UnhandledChanges().empty()) << "after the minute";
    EXPECT_LE(view.UnhandledChanges().capacity(), 4u) << "the room of a tick's notices, not of the minute's";

    EXPECT_TRUE(view.PrepareToRelease());
    view.Close();
    EXPECT_EQ(plat::CEventLoop::Current().TimerCount(), 0u) << "the refresh stopped";
}

} // namespace
