// The Context as far as it goes without a device library: every member's
// E_FAIL before Init, the address of the core and the table of live cores,
// an Init whose device library cannot be loaded, and the thread marshaler
// map against each MarshalMode. The Context over the sample device is
// tested beside it (devices/demo/tests).
#include "core/com/Context.h"

#include "core/com/ObjectShells.h"
#include "platform/com/Bstr.h"
#include "platform/loop/EventLoop.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A GUI marshaler as the Context sees one: its IDDContext face, with
// IDDGUIMarshal beside it.
using CContextTestMarshaler = dtm::CObjectShell<IDDContext, IDDGUIMarshal>;

class ContextTest : public CComTest {
protected:
    // A Context made after MarshalMode is set to `mode` (none: absent).
    plat::CComPtr<CContext> NewContext(std::optional<std::uint32_t> mode = std::nullopt)
    {
        // The key is created even when no mode is given, so the case without a mode tests a
        // missing MarshalMode value under an existing key rather than a missing key.
        m_registry.CreateKey(u"SOFTWARE\\Kavex\\EDD");
        // The value is written before the Context is created, which the expectations in
        // RequestAnswersByMarshalModeAndThread rely on.
        if (mode)
            m_registry.SetValue(u"SOFTWARE\\Kavex\\EDD", u"MarshalMode", plat::CRegistryValue::FromDWord(*mode));
        return plat::CreateComObject<CContext>();
    }

    // The id of the calling thread's event loop; Request is asked with it to get the own-thread
    // answer, and with any other id for the other-thread answer.
    static LONG OwnThread() { return static_cast<LONG>(plat::CEventLoop::Current().ThreadId()); }

    CTestRegistry m_registry;
};

// What Request answers for a thread: the Context itself, a marshaler, or none.
IUnknown* RequestedFor(CContext& context, LONG threadId)
{
    // The answer is turned into its IUnknown so it can be compared by COM identity against
    // IdentityOf of the Context or a marshaler; the returned pointer is only compared, never
    // called.
    plat::CComPtr<IDDContext> answer;
    // Request returns S_OK even when it has nothing to give: a null answer leaves identity null,
    // which is how "none" is reported.
    EXPECT_EQ(context.Request(threadId, answer.Out()), S_OK);
    plat::CComPtr<IUnknown> identity;
    if (answer)
        answer->QueryInterface(IUnknown::kIid, identity.OutVoid());
    return identity.Get();
}

IUnknown* IdentityOf(IUnknown* object)
{
    plat::CComPtr<IUnknown> identity;
    object->QueryInterface(IUnknown::kIid, identity.OutVoid());
    return identity.Get();
}

TEST_F(ContextTest, EveryContextMemberFailsBeforeInit)
{
    plat::CComPtr<CContext> context = NewContext();
    VARIANT_BOOL flag = VARIANT_FALSE;
    BSTR text = nullptr;
    plat::CComPtr<IUnknown> object;
    // The typed null argument only selects the interface type I; every getter writes into the same
    // `object` slot, so one null check after each case covers all of them.
    auto out = [&object]<typename I>(I**) { return reinterpret_cast<I**>(object.OutVoid()); };
    const struct {
        const char* label;
        std::function<HRESULT()> call;
    } cases[] = {
        {"InitProcessingModel", [&] { return context->InitProcessingModel(); }},
        {"QueryDisconnect", [&] { return context->QueryDisconnect(&flag); }},
        {"Disconnect", [&] { return context->Disconnect(); }},
        {"SetMainCommunicationObject", [&] { return context->SetMainCommunicationObject(nullptr); }},
        {"TypesFactory", [&] { return context->get_TypesFactory(out(static_cast<IKVXPBTypesFactory**>(nullptr))); }},
        {"ProcessingModel", [&] { return context->get_ProcessingModel(out(static_cast<IDDProcessingModel**>(nullptr))); }},
        {"DDDTMGUI", [&] { return context->get_DDDTMGUI(out(static_cast<IDDGUI**>(nullptr))); }},
        {"ErrorHandler", [&] { return context->get_ErrorHandler(out(static_cast<IDDError**>(nullptr))); }},
        {"Information", [&] { return context->get_Information(out(static_cast<IDDInformation**>(nullptr))); }},
        {"Status", [&] { return context->get_Status(i_ddmaTOnline, out(static_cast<IDDStatus**>(nullptr))); }},
        {"Tracer", [&] { return context->get_Tracer(out(static_cast<IDDTracer**>(nullptr))); }},
        {"Communication", [&] { return context->get_Communication(out(static_cast<IDDCommunication**>(nullptr))); }},
        {"LanguageIdentifier put", [&] { return context->put_LanguageIdentifier(nullptr); }},
        {"LanguageIdentifier get", [&] { return context->get_LanguageIdentifier(&text); }},
        {"SDKManager", [&] { return context->get_SDKManager(out(static_cast<ISDK2StdCode**>(nullptr))); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), E_FAIL) << c.label;
        // A failing getter must leave its out parameter null, not just return E_FAIL.
        EXPECT_EQ(object.Get(), nullptr) << c.label;
    }
    EXPECT_EQ(text, nullptr);

    // Starting at 1 proves that GetContextPtr actually wrote the 0.
    LONG_PTR address = 1;
    EXPECT_EQ(context->GetContextPtr(&address), S_OK);
    EXPECT_EQ(address, 0) << "no core before Init";
    // A null out pointer is reported as E_POINTER, not E_FAIL, even before Init.
    EXPECT_EQ(context->GetContextPtr(nullptr), E_POINTER);
}

TEST_F(ContextTest, AnUnloadableDeviceLibraryFailsInitAndKeepsTheCoreUntilTheContextGoes)
{
    plat::CComPtr<CContext> context = NewContext();
    // Init with a device library name that cannot be loaded fails, yet the core it built before
    // the load is kept.
    EXPECT_EQ(context->Init(plat::CBstr(u"no_such_device").Get()), E_FAIL);

    LONG_PTR address = 0;
    ASSERT_EQ(context->GetContextPtr(&address), S_OK);
    ASSERT_NE(address, 0) << "the components made before the load stay";
    // LiveLibraryContext looks the address up in the table of live cores; a kept core must be
    // found there.
    EXPECT_NE(LiveLibraryContext(address), nullptr);
    EXPECT_EQ(context->Init(plat::CBstr(u"no_such_device").Get()), E_FAIL) << "a second Init";
    LONG_PTR again = 0;
    context->GetContextPtr(&again);
    EXPECT_EQ(again, address) << "a second Init changes nothing";

    // The GUI component made before the failed load is handed out, and it is released before
    // Disconnect so only the Context holds it.
    plat::CComPtr<IDDGUI> gui;
    EXPECT_EQ(context->get_DDDTMGUI(gui.Out()), S_OK);
    EXPECT_NE(gui.Get(), nullptr);
    gui.Reset();
    EXPECT_EQ(context->Disconnect(), S_OK);
    context.Reset();
    // Releasing the last reference to the Context removes its core from the table, so the same
    // address no longer resolves.
    EXPECT_EQ(LiveLibraryContext(address), nullptr) << "a gone Context's core";
    // Address 0 never resolves to a core.
    EXPECT_EQ(LiveLibraryContext(0), nullptr);
}

TEST_F(ContextTest, RequestAnswersByMarshalModeAndThread)
{
    // Used only as a thread id other than the caller's own.
    constexpr LONG kOtherThread = 0x7FFF0000;
    struct SRequestCase {
        const char* label;
        std::optional<std::uint32_t> mode;
        bool ownThreadGetsContext;
        bool otherThreadGetsContext;
    };
    // Absent or 1 gives the Context to any thread, 2 gives it to none, and 0 gives it only to the
    // thread that made it.
    const SRequestCase cases[] = {
        {"absent", std::nullopt, true, true},
        {"1", 1u, true, true},
        {"2", 2u, false, false},
        {"0", 0u, true, false},
    };
    for (const SRequestCase& c : cases) {
        plat::CComPtr<CContext> context = NewContext(c.mode);
        IUnknown* self = IdentityOf(static_cast<IDDContext*>(context.Get()));
        EXPECT_EQ(RequestedFor(*context, OwnThread()), c.ownThreadGetsContext ? self : nullptr) << c.label;
        EXPECT_EQ(RequestedFor(*context, kOtherThread), c.otherThreadGetsContext ? self : nullptr) << c.label;

        plat::CComPtr<CContextTestMarshaler> marshaler = plat::CreateComObject<CContextTestMarshaler>();
        LONG adviseId = 0;
        ASSERT_EQ(context->Advise(kOtherThread, marshaler.Get(), &adviseId), S_OK) << c.label;
        // Advise succeeds before Init, but with no GUI dispatcher to join the returned id is -1.
        EXPECT_EQ(adviseId, -1) << c.label << ": no GUI dispatcher before Init";
        IUnknown* advised = IdentityOf(static_cast<IDDContext*>(marshaler.Get()));
        // Asked twice so that a single answer cannot pass by chance; where the mode already hands
        // out the Context, the advised marshaler never replaces it.
        for (int request = 0; request < 2; ++request)
            EXPECT_EQ(RequestedFor(*context, kOtherThread), c.otherThreadGetsContext ? self : advised)
                << c.label << ": request " << request;
        EXPECT_EQ(context->Unadvise(kOtherThread, adviseId), S_OK) << c.label;
        // After Unadvise the other thread gets back whatever it got before the marshaler was
        // advised.
        EXPECT_EQ(RequestedFor(*context, kOtherThread), c.otherThreadGetsContext ? self : nullptr)
            << c.label << " after Unadvise";
    }
}

TEST_F(ContextTest, MarshalerMapRefusesWhatItCannotRecord)
{
    // With MarshalMode 2, Request answers only from the marshaler map, so a null answer proves
    // that nothing was recorded.
    plat::CComPtr<CContext> context = NewContext(2u);
    plat::CComPtr<CContextTestMarshaler> marshaler = plat::CreateComObject<CContextTestMarshaler>();
    // Preset to 7 so that any write by a failing Advise would show.
    LONG adviseId = 7;
    EXPECT_EQ(context->Advise(1, nullptr, &adviseId), E_FAIL);
    EXPECT_EQ(adviseId, 7) << "untouched";
    EXPECT_EQ(context->Advise(1, marshaler.Get(), nullptr), E_FAIL);
    EXPECT_EQ(RequestedFor(*context, 1), nullptr) << "nothing recorded";
    EXPECT_EQ(context->Request(1, nullptr), E_FAIL);
    // Unadvise for a thread with no entry in the map fails.
    EXPECT_EQ(context->Unadvise(1, 1), E_FAIL) << "a thread that never advised";

    const LONG held = marshaler->RefCount();
    ASSERT_EQ(context->Advise(1, marshaler.Get(), &adviseId), S_OK);
    // The map keeps its own reference on the marshaler until the Context is destroyed.
    EXPECT_EQ(marshaler->RefCount(), held + 1) << "the map counts the marshaler";
    context.Reset();
    EXPECT_EQ(marshaler->RefCount(), held) << "the Context lets go of it when it goes";
}

} // namespace
