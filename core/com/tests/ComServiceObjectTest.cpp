// The Context's information, error and status objects as far as they go
// without a device library: binding once, the counted Context, the refused
// IDispatch, the error object over a recording error handler, and the
// information object's failure while no library is loaded. The objects over
// the sample device are tested beside it (devices/demo/tests).
#include "core/com/ComError.h"
#include "core/com/ComInformation.h"
#include "core/com/ComStatus.h"
#include "core/com/ObjectShells.h"

#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/processing/LibraryContext.h"
#include "platform/com/Bstr.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CContextStandIn = dtm::CObjectShell<IDDContext>;

class ComServiceObjectTest : public CComTest {
protected:
    ComServiceObjectTest() { m_core.putErrorHandler(&m_handler); }

    plat::CComPtr<ComError> NewError()
    {
        plat::CComPtr<ComError> error = plat::CreateComObject<ComError>();
        EXPECT_EQ(error->Bind(&m_core, nullptr), S_OK);
        return error;
    }

    CRecordingErrorHandler m_handler;
    CLibraryContext m_core;
};

// Whether the object answers IUnknown and I, and refuses IDispatch.
template <typename I>
void ExpectOwnInterfacesOnly(IUnknown& object, const char* label)
{
    plat::CComPtr<IUnknown> unknown;
    plat::CComPtr<I> own;
    plat::CComPtr<IDispatch> dispatch;
    EXPECT_EQ(object.QueryInterface(IUnknown::kIid, unknown.OutVoid()), S_OK) << label;
    EXPECT_EQ(object.QueryInterface(I::kIid, own.OutVoid()), S_OK) << label;
    EXPECT_EQ(object.QueryInterface(IDispatch::kIid, dispatch.OutVoid()), E_NOINTERFACE) << label;
    EXPECT_EQ(dispatch.Get(), nullptr) << label;
}

TEST_F(ComServiceObjectTest, EachBindsOnceHoldsItsContextAndRefusesIDispatch)
{
    CObjectRegistry registry;
    plat::CComPtr<CContextStandIn> context = plat::CreateComObject<CContextStandIn>();
    const LONG unbound = context->RefCount();
    {
        // The three objects are built inside this block so that leaving it releases all of them
        // before the count is compared again.
        plat::CComPtr<ComInformation> information = plat::CreateComObject<ComInformation>();
        plat::CComPtr<ComError> error = plat::CreateComObject<ComError>();
        plat::CComPtr<ComStatus> status = plat::CreateComObject<ComStatus>();
        EXPECT_EQ(information->Bind(&m_core, context.Get()), S_OK);
        EXPECT_EQ(error->Bind(&m_core, context.Get()), S_OK);
        // Status binding fails here because the library context has no data store. A failed Bind
        // must not keep a reference, which the check against unbound + 2 on the next line relies
        // on.
        EXPECT_EQ(status->Bind(&m_core, i_ddmaTOffline, &registry, context.Get()), E_FAIL)
            << "the library context has no store";
        EXPECT_EQ(context->RefCount(), unbound + 2) << "each bound object counts its Context";

        // A second Bind returns E_FAIL whatever its arguments, and the first binding stays in
        // force.
        EXPECT_EQ(information->Bind(&m_core, nullptr), E_FAIL) << "information binds once";
        EXPECT_EQ(error->Bind(&m_core, nullptr), E_FAIL) << "error binds once";
        EXPECT_EQ(error->Bind(nullptr, nullptr), E_FAIL);

        ExpectOwnInterfacesOnly<IDDInformation>(*static_cast<IDDInformation*>(information.Get()), "information");
        ExpectOwnInterfacesOnly<IDDError>(*static_cast<IDDError*>(error.Get()), "error");
        ExpectOwnInterfacesOnly<IDDStatus>(*static_cast<IDDStatus*>(status.Get()), "status");

        // The same readStates pointer is used for both queries. After the refused query it is
        // still null, so the status query starts from an empty slot.
        plat::CComPtr<IDDStatusReadStates> readStates;
        EXPECT_EQ(static_cast<IDDError*>(error.Get())->QueryInterface(IDDStatusReadStates::kIid, readStates.OutVoid()),
                  E_NOINTERFACE)
            << "the error reads no states";
        IDDStatus& statusFace = *status.Get();
        EXPECT_EQ(statusFace.QueryInterface(IDDStatusReadStates::kIid, readStates.OutVoid()), S_OK)
            << "the status reads them in place";
        std::vector<SDefinitionReadState> states;
        // Guarded so that an unexpectedly refused query ends as a failed expectation rather than a
        // null dereference. A null set is answered with E_POINTER.
        if (readStates) {
            EXPECT_EQ(readStates->ReadStatesOf(nullptr, &states), E_POINTER) << "no set";
        }
    }
    // All three objects are released at the closing brace, so the Context's count is back at its
    // baseline.
    EXPECT_EQ(context->RefCount(), unbound) << "the objects gave their Context back";
}

TEST_F(ComServiceObjectTest, ErrorReportsReachTheHandlerAndBringItsAnswerBack)
{
    plat::CComPtr<ComError> error = NewError();
    CObjectRegistry registry;
    // WrapCDDObject is given the variable as its owner, and Adopt takes over the returned
    // reference without adding one.
    CDDVariable* variable = new CDDVariable;
    plat::CComPtr<ICDDObject> object = plat::CComPtr<ICDDObject>::Adopt(
        WrapCDDObject(variable, {.registry = &registry, .owner = variable}));

    // Answers are queued per call name and used in order. The two ObjectError answers serve the
    // first two cases and the RuntimeError answer serves the last. The cases with nothing queued
    // expect i_ddhrStandard.
    m_handler.Queue("ObjectError", i_ddhrAbort);
    m_handler.Queue("ObjectError", i_ddhrDoNotDisplay);
    m_handler.Queue("RuntimeError", i_ddhrFireError);
    // Shared by every lambda in the table through capture by reference.
    i_enumHandlerResult result = i_ddhrStandard;
    const struct {
        const char* label;
        std::function<HRESULT()> call;
        i_enumHandlerResult expected;
        std::string recorded;
    } cases[] = {
        {"object error", [&] { return error->ObjectError(object.Get(), 7, plat::CBstr(u"m").Get(), &result); },
         i_ddhrAbort, "ObjectError(" + ObjectArg(variable) + ", 7, m)"},
        {"object error without object", [&] { return error->ObjectError(nullptr, 1, nullptr, &result); },
         i_ddhrDoNotDisplay, "ObjectError(null, 1, )"},
        {"response-code error without objects", [&] { return error->ResponseCodeError(nullptr, nullptr, &result); },
         i_ddhrStandard, "ResponseCodeError(null, null)"},
        {"evaluation error", [&] { return error->EvaluationError(plat::CBstr(u"x \u00e9").Get(), &result); },
         i_ddhrStandard, "EvaluationError(x \xe9)"},
        {"run-time error",
         [&] { return error->RuntimeError(-1, plat::CBstr(u"S").Get(), plat::CBstr(u"D").Get(), &result); },
         i_ddhrFireError, "RuntimeError(-1, S, D)"},
    };
    for (const auto& c : cases) {
        // Reset to a value no case expects, so a call that leaves result unwritten fails the check
        // below.
        result = i_ddhrAbortApplication;
        EXPECT_EQ(c.call(), S_OK) << c.label;
        EXPECT_EQ(result, c.expected) << c.label;
        ASSERT_FALSE(m_handler.Calls().empty()) << c.label;
        // Only the newest recorded call is compared. A null object is recorded as "null" and a
        // null string as nothing, for example "ObjectError(null, 1, )".
        EXPECT_EQ(m_handler.Calls().back().Text(), c.recorded) << c.label;
    }
    // A null result slot is refused with E_POINTER.
    EXPECT_EQ(error->EvaluationError(nullptr, nullptr), E_POINTER);
}

TEST_F(ComServiceObjectTest, SilentModeIsTheHandlersAndSharedByEveryErrorObject)
{
    plat::CComPtr<ComError> first = NewError();
    plat::CComPtr<ComError> second = NewError();
    // The value 1 is not VARIANT_TRUE, yet the second object reads back VARIANT_TRUE, so any
    // non-zero input is normalised.
    EXPECT_EQ(first->put_SilentMode(static_cast<VARIANT_BOOL>(1)), S_OK) << "any non-zero value is true";
    VARIANT_BOOL silent = VARIANT_FALSE;
    EXPECT_EQ(second->get_SilentMode(&silent), S_OK);
    EXPECT_EQ(silent, VARIANT_TRUE);
    EXPECT_TRUE(m_handler.getSilentMode()) << "the core sees it";
    // Changing the flag on the handler directly shows up in the first object. The error objects
    // read it from the handler each time and keep no copy of it.
    m_handler.putSilentMode(false);
    EXPECT_EQ(first->get_SilentMode(&silent), S_OK);
    EXPECT_EQ(silent, VARIANT_FALSE);
    EXPECT_EQ(first->get_SilentMode(nullptr), E_POINTER);
}

TEST_F(ComServiceObjectTest, InformationFailsWhileNoDeviceLibraryIsLoaded)
{
    plat::CComPtr<ComInformation> information = plat::CreateComObject<ComInformation>();
    // Bound without a Context and to a context that has loaded no device library, so every getter
    // below has nothing to read.
    ASSERT_EQ(information->Bind(&m_core, nullptr), S_OK);
    // Preset to 5 so the test can see that a failing getter leaves its output slot untouched.
    LONG number = 5;
    i_enumBusType bus = i_kvxbTPB;
    BSTR text = nullptr;
    EXPECT_EQ(information->get_EDDType(&bus), E_FAIL);
    EXPECT_EQ(information->get_DeviceID(&number), E_FAIL);
    EXPECT_EQ(number, 5) << "the result is left alone";
    EXPECT_EQ(information->get_DeviceName(&text), E_FAIL);
    // Unlike get_DeviceName, which answers a null slot with E_POINTER, the menu-entry and
    // attribute-name getters answer it with E_FAIL.
    EXPECT_EQ(information->get_StandardMenuEntry(i_kvxsMUpload, &text), E_FAIL);
    EXPECT_EQ(information->get_AdditionalMenuEntry(nullptr, &text), E_FAIL);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(information->get_DeviceName(nullptr), E_POINTER);
    EXPECT_EQ(information->get_StandardMenuEntry(i_kvxsMUpload, nullptr), E_FAIL)
        << "the menu entry answers a null slot with E_FAIL";
    EXPECT_EQ(information->get_StandardAttributeName(i_kvxsaNTag, nullptr), E_FAIL);
}

} // namespace
