// Binding panels to a Context (its core without a device library) by its marshal mode:
// directly with the GUI dispatcher (1), or through one GUI marshaler of the
// panels' thread that the first binding makes (2); each binding undone with
// its own advise id.
#include "panels/host/POConnect.h"

#include "core/com/ComGUI.h"
#include "core/com/Context.h"
#include "core/com/DDGUIMarshaler.h"
#include "core/com/HostInterfaces.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchTable.h"
#include "testsupport/CallRecorder.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

namespace {

// A DTM that offers its context and nothing else.
class CContextDtm final : public plat::CDispatchObject<CContextDtm, plat::CPlainRefCount, IContextProvider> {
public:
    // Built once as a function-local static; the table names IContextProvider but lists no
    // members.
    static const plat::CDispatchTable& DispatchTable()
    {
        static const plat::CDispatchTable table(IContextProvider::kIid, u"IContextProvider", {});
        return table;
    }
    explicit CContextDtm(IDDContext* context) : m_context(context) {}
    HRESULT get_ContextObject(IDDContext** result) override
    {
        *result = plat::CComPtr<IDDContext>(m_context).Detach();
        return S_OK;
    }

private:
    plat::CComPtr<IDDContext> m_context;
};

class POConnectTest : public ::testing::Test {
protected:
    // The Context keeps its core until it is disconnected.
    void TearDown() override
    {
        // Only the tests that called SetMarshalMode have a context, so the test with no context
        // skips the disconnect check.
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK) << "context closed";
        }
    }
    void SetMarshalMode(std::uint32_t mode)
    {
        // The mode value is written into the test registry before the context is created and
        // initialised, so it is in place when the context starts. The tests use 1 for direct
        // binding and 2 for the marshaler.
        m_registry.CreateKey(u"SOFTWARE\\Kavex\\EDD");
        m_registry.SetValue(u"SOFTWARE\\Kavex\\EDD", u"MarshalMode", plat::CRegistryValue::FromDWord(mode));
        m_context = plat::CreateComObject<CContext>();
        // Without a device library Init fails, but the core and its GUI dispatcher stay.
        m_context->Init(plat::CBstr(u"no_such_device").Get());
        // The DTM hands out this context, and it is the object clsPOConnect is given in place of a
        // real DTM.
        m_dtm = plat::CreateComObject<CContextDtm>(m_context.Get());
    }
    plat::CComPtr<CRecordingGUISink> Panel(const std::string& label)
    {
        // Every sink records into the shared m_journal under its label, so counts such as
        // "panel.Initialize" identify the sink.
        return plat::CreateComObject<CRecordingGUISink>(label, &m_journal);
    }
    // A GUI call of the core, as the dispatcher sends it to its sinks.
    void NotifyFromCore()
    {
        plat::CComPtr<IDDGUI> dispatcher;
        // ASSERT inside a void helper returns only from the helper, not from the test.
        ASSERT_EQ(m_context->get_DDDTMGUI(dispatcher.Out()), S_OK) << "dispatcher";
        ASSERT_EQ(dispatcher->NotifyConnectionStatusChange(VARIANT_TRUE), S_OK) << "connection change";
        // Pumps the run loop so that calls delivered later, as through the marshaler in mode 2,
        // reach the sinks before the journal is counted.
        RunLoop();
    }

    CTestRegistry m_registry;
    // Registers the GUI marshaler class in the process, so mode 2 can create one.
    plat::CInProcessRegistration m_classes{{DDGUIMarshalerClassEntry()}};
    CCallRecorder m_journal;
    // Members are destroyed in reverse order, so the DTM and the context are released before the
    // class registration and the test registry.
    plat::CComPtr<CContext> m_context;
    plat::CComPtr<CContextDtm> m_dtm;
};

TEST_F(POConnectTest, ADirectContextRegistersThePanelWithItsDispatcher)
{
    SetMarshalMode(1);
    const auto panel = Panel("panel");
    clsPOConnect connect;
    const plat::CComPtr<IDDContext> bound = connect.GetContext(m_dtm.Get(), panel.Get());
    // Both sides are compared as IUnknown* reached through IDDContext, so the identity of the same
    // object is compared and not two different base addresses.
    EXPECT_EQ(static_cast<IUnknown*>(bound.Get()), static_cast<IUnknown*>(static_cast<IDDContext*>(m_context.Get())))
        << "the context itself";
    EXPECT_EQ(connect.Marshaler(), nullptr) << "no marshaler";
    EXPECT_EQ(m_journal.Count("panel.Initialize"), 1u) << "initialised";
    NotifyFromCore();
    EXPECT_EQ(m_journal.Count("panel.NotifyConnectionStatusChange"), 1u) << "registered";
    connect.Disconnect();
    EXPECT_EQ(connect.BoundContext(), nullptr) << "forgotten";
    // A second notification after Disconnect leaves the count at 1, which shows the sink was
    // removed from the dispatcher.
    NotifyFromCore();
    EXPECT_EQ(m_journal.Count("panel.NotifyConnectionStatusChange"), 1u) << "unregistered with its id";
}

TEST_F(POConnectTest, TwoPanelsOfOneThreadShareTheMarshalerTheFirstMade)
{
    SetMarshalMode(2);
    const auto first = Panel("first");
    const auto second = Panel("second");
    clsPOConnect firstConnect;
    clsPOConnect secondConnect;
    firstConnect.GetContext(m_dtm.Get(), first.Get());
    // Both bindings happen on the test thread, so the second one is expected to reuse the
    // marshaler the first one made.
    secondConnect.GetContext(m_dtm.Get(), second.Get());
    ASSERT_NE(firstConnect.Marshaler(), nullptr) << "a marshaler made";
    EXPECT_EQ(secondConnect.Marshaler(), firstConnect.Marshaler()) << "the same marshaler";
    EXPECT_EQ(m_journal.Count("first.Initialize") + m_journal.Count("second.Initialize"), 2u) << "both initialised";
    NotifyFromCore();
    EXPECT_EQ(m_journal.Count("first.NotifyConnectionStatusChange"), 1u) << "first registered";
    EXPECT_EQ(m_journal.Count("second.NotifyConnectionStatusChange"), 1u) << "second registered";
    firstConnect.Disconnect();
    // After the first binding is undone, the second sink's count goes from 1 to 2 while the first
    // stays at 1; each binding removes only its own registration.
    NotifyFromCore();
    EXPECT_EQ(m_journal.Count("first.NotifyConnectionStatusChange"), 1u) << "first unregistered";
    EXPECT_EQ(m_journal.Count("second.NotifyConnectionStatusChange"), 2u) << "second still registered";
}

TEST_F(POConnectTest, ADtmWithoutContextStillInitialisesThePanel)
{
    const auto panel = Panel("panel");
    // No SetMarshalMode here, so m_context stays null. A recording sink is passed where the DTM
    // goes, so no context comes from it; GetContext still calls Initialize once, and it returns
    // null.
    const auto notDtm = Panel("other");
    clsPOConnect connect;
    EXPECT_EQ(connect.GetContext(static_cast<IDDGUI*>(notDtm.Get()), panel.Get()).Get(), nullptr) << "no context";
    EXPECT_EQ(m_journal.Count("panel.Initialize"), 1u) << "initialised with nothing";
    connect.Disconnect();
}

} // namespace
