// The four observer callback classes turn an observer's updates into calls
// on the object their owner registered.
#include "display/controls/StaticAvailableCallback.h"
#include "display/controls/StaticStatusCallback.h"
#include "display/controls/StaticUnitCallback.h"
#include "display/controls/StaticValidityCallback.h"
#include "display/controls/tests/RecordingReceiver.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "testsupport/platform/ComTest.h"

#include <functional>

namespace {

using valuelens::CStaticAvailableCallback;
using valuelens::CStaticStatusCallback;
using valuelens::CStaticUnitCallback;
using valuelens::CStaticValidityCallback;
using Calls = std::vector<std::string>;

// The receiver logs every call it gets as a string, and the variable name is passed to the
// registrations that take one. In the log, "3:3" means a VARIANT of type VT_I4 (3) holding 3. The
// other types seen are VT_I2 (2), VT_R8 (5), VT_BSTR (8) and VT_BOOL (11), and a true VT_BOOL
// shows as -1.
class ObserverCallbacksTest : public CComTest {
protected:
    plat::CComPtr<CRecordingReceiver> m_receiver = plat::CreateComObject<CRecordingReceiver>();
    plat::CBstr m_variable{u"PRESSURE"};
};

// The result defaults to S_OK, so cases that expect success need not state it.
struct SUpdate {
    LONG callbackId;
    plat::CVariant value;
    HRESULT result = S_OK;
};

// Each case registers targets on a fresh callback, sends its updates and compares the receiver's
// log. Only the last registration decides where an update goes.
TEST_F(ObserverCallbacksTest, TheStatusCallbackRoutesByItsLastRegistration)
{
    using Register = std::function<void(IStaticStatusCallback&, IUnknown*, BSTR)>;
    struct SCase {
        const char* name;
        Register registration;
        std::vector<SUpdate> updates;
        Calls expected;
    };
    // The status route first asks `GetStateIconMode`, then sets the status. After status then
    // format, the update goes only to `SetFormat`, with no query. Handling text "3" arrives as
    // VT_I4 3, while "rw" stays a BSTR. For type, the text "7" passes 0 and the number 9 passes 9,
    // each with the registered 4.
    const SCase cases[] = {
        {"status",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR) { c.SetStatusWindow(r); },
         {{0, plat::CVariant(LONG(3))}},
         {"GetStateIconMode", "SetStatus(3:3)"}},
        {"status then format leaves route 5",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR) {
             c.SetStatusWindow(r);
             c.SetFormatWindow(r);
         },
         {{0, plat::CVariant(u"%5.2f")}},
         {"SetFormat(%5.2f)"}},
        {"ranges, with the receiver's result",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR) { c.SetRangesWindow(r); },
         {{0, plat::CVariant(2.5)}},
         {"SetRanges(5:2.5)"}},
        {"handling as VT_I4, a text without a number as it came",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR v) { c.SetHandlingWindow(r, v); },
         {{0, plat::CVariant(u"3")}, {0, plat::CVariant(u"rw")}},
         {"SetHandling(PRESSURE,3:3)", "SetHandling(PRESSURE,8:rw)"}},
        {"enumeration and extended enumeration share a target",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR) {
             // Registering the extended enumeration last sends the update to `SetExtEnumeration`
             // only.
             c.SetEnumWindow(r);
             c.SetExtEnumWindow(r);
         },
         {{0, plat::CVariant(LONG(1))}},
         {"SetExtEnumeration(3:1)"}},
        {"enumeration",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR) { c.SetEnumWindow(r); },
         {{0, plat::CVariant(LONG(1))}},
         {"SetEnumeration(3:1)"}},
        {"label reference as text",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR) { c.SetLabelRefWindow(r); },
         {{0, plat::CVariant(LONG(12))}},
         {"SetLabelRef(12)"}},
        {"extended menu items",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR) { c.SetMenuItemsExtWindow(r); },
         {{0, plat::CVariant(u"items")}},
         {"SetMenuItemsExt(8:items)"}},
        {"type with VT_BSTR passes 0 and the index",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR) { c.SetTypeWindow(r, 4); },
         {{0, plat::CVariant(u"7")}, {0, plat::CVariant(LONG(9))}},
         {"SetItemType(0,4)", "SetItemType(9,4)"}},
        {"first validity forwarded, a repeat not, a change is",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR v) { c.SetValidityWindow(r, v); },
         {{0, plat::CVariant(LONG(1))}, {0, plat::CVariant(SHORT(1))}, {0, plat::CVariant(LONG(0))},
          {0, plat::CVariant(u"no number")}},
         {"SetValidity(1)", "SetValidity(0)"}},
        {"transparent passes the registered index",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR) { c.SetTransparentObserverWindow(r, 3); },
         {{9, plat::CVariant(LONG(5))}},
         {"TransparentUpdate(3,3:5)"}},
        {"raw passes the registered id",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR) { c.SetRawObserverWindow(r, 42); },
         {{7, plat::CVariant(u"x")}},
         {"Update(42,8:x)"}},
        {"no registration, no route",
         [](IStaticStatusCallback&, IUnknown*, BSTR) {},
         {{0, plat::CVariant(LONG(1))}},
         {}},
        {"a null object empties the target",
         [](IStaticStatusCallback& c, IUnknown* r, BSTR) {
             c.SetStatusWindow(r);
             // Registering a null object clears the target, so the update reaches no one and still
             // returns S_OK.
             c.SetStatusWindow(nullptr);
         },
         {{0, plat::CVariant(LONG(1))}},
         {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_receiver->ClearCalls();
        // A new callback for each case keeps routes from earlier cases out; the receiver's log is
        // cleared just before.
        const plat::CComPtr<CStaticStatusCallback> callback = plat::CreateComObject<CStaticStatusCallback>();
        // The receiver is passed as its `IBaseDisplayCtrl` pointer, the face the callback queries.
        c.registration(*callback, static_cast<IBaseDisplayCtrl*>(m_receiver.Get()), m_variable.Get());
        for (const SUpdate& update : c.updates)
            EXPECT_EQ(callback->Update(update.callbackId, update.value), update.result) << "result";
        EXPECT_EQ(m_receiver->Calls(), c.expected) << "calls";
    }
}

TEST_F(ObserverCallbacksTest, TheStatusRouteWaitsForStateIconModeOffAndResultsPassThrough)
{
    const plat::CComPtr<CStaticStatusCallback> callback = plat::CreateComObject<CStaticStatusCallback>();
    callback->SetStatusWindow(static_cast<IBaseDisplayCtrl*>(m_receiver.Get()));
    // With the mode answering 1, the status route stops after the query and sets nothing, yet
    // still returns S_OK.
    m_receiver->AnswerStateIconMode(1);
    EXPECT_EQ(callback->Update(0, plat::CVariant(LONG(3))), S_OK) << "mode on";
    EXPECT_EQ(m_receiver->Calls(), Calls{"GetStateIconMode"}) << "nothing set while the mode is on";

    // From here the receiver answers E_FAIL, and the ranges route hands that result back from
    // `Update`.
    m_receiver->AnswerWith(E_FAIL);
    callback->SetRangesWindow(static_cast<IBaseDisplayCtrl*>(m_receiver.Get()));
    EXPECT_EQ(callback->Update(0, plat::CVariant(LONG(3))), E_FAIL) << "the receiver's result";
}

TEST_F(ObserverCallbacksTest, RegistrationHoldsTargetsUntilReplacedOrEmptied)
{
    const plat::CComPtr<CStaticStatusCallback> callback = plat::CreateComObject<CStaticStatusCallback>();
    // The baseline count includes the fixture's own reference, so only the callback's references
    // are measured against it.
    const LONG alone = m_receiver->RefCount();
    IUnknown* receiver = static_cast<IBaseDisplayCtrl*>(m_receiver.Get());
    callback->SetStatusWindow(receiver);
    callback->SetRangesWindow(receiver);
    // The status and ranges targets each hold a reference, giving two extra, while the route is
    // now ranges.
    EXPECT_EQ(m_receiver->RefCount(), alone + 2) << "earlier targets stay held";
    EXPECT_EQ(callback->GetRoute(), CStaticStatusCallback::kRanges) << "the last call's route";

    const plat::CComPtr<joinery::CRecordingObserverCallback> lacking =
        plat::CreateComObject<joinery::CRecordingObserverCallback>();
    // An object without the needed face still replaces the status target, which releases the
    // reference the receiver held there.
    callback->SetStatusWindow(lacking.Get());
    EXPECT_EQ(m_receiver->RefCount(), alone + 1) << "an object without the face releases the old target";
    callback->SetRangesWindow(nullptr);
    EXPECT_EQ(m_receiver->RefCount(), alone) << "a null object releases it";
}

TEST_F(ObserverCallbacksTest, TheUnitCallbackForwardsTheFirstTextAndThenChanges)
{
    const plat::CComPtr<CStaticUnitCallback> callback = plat::CreateComObject<CStaticUnitCallback>();
    // Without a target, `Update` returns S_FALSE.
    EXPECT_EQ(callback->Update(0, plat::CVariant(u"bar")), S_FALSE) << "no target";
    callback->SetUnitWindow(static_cast<IBaseDisplayCtrl*>(m_receiver.Get()));
    // The first empty text is forwarded; a repeat of it returns S_FALSE. "bar" is a change and is
    // forwarded, and its repeat returns S_FALSE. The number 5 is forwarded as the text "5".
    const SUpdate updates[] = {
        {0, plat::CVariant(u""), S_OK},      {0, plat::CVariant(u""), S_FALSE}, {0, plat::CVariant(u"bar"), S_OK},
        {0, plat::CVariant(u"bar"), S_FALSE}, {0, plat::CVariant(LONG(5)), S_OK},
    };
    for (const SUpdate& update : updates)
        EXPECT_EQ(callback->Update(update.callbackId, update.value), update.result)
            << CRecordingReceiver::Describe(update.value);
    EXPECT_EQ(m_receiver->Calls(), (Calls{"SetUnit()", "SetUnit(bar)", "SetUnit(5)"}))
        << "the first empty text, then changes, a number as text";

    callback->SetUnitWindow(nullptr);
    // After the target is cleared, updates return S_FALSE and the log stays at its three calls.
    EXPECT_EQ(callback->Update(0, plat::CVariant(u"kPa")), S_FALSE) << "after SetUnitWindow(null)";
    EXPECT_EQ(m_receiver->Calls().size(), 3u) << "nothing more reached the receiver";
}

TEST_F(ObserverCallbacksTest, TheValidityCallbackForwardsNumbersAlwaysAndBooleansOnChange)
{
    const plat::CComPtr<CStaticValidityCallback> callback = plat::CreateComObject<CStaticValidityCallback>();
    // Without a target, `Update` returns S_FALSE.
    EXPECT_EQ(callback->Update(0, plat::CVariant(SHORT(1))), S_FALSE) << "forwarded without a target";
    callback->SetControlWindow(static_cast<IBaseDisplayDlg*>(m_receiver.Get()), m_variable.Get());
    // Both VT_I2 1s are forwarded. The first true is forwarded, the repeated true is not, and
    // false is. Every update returns S_OK, including the one not forwarded, and each forwarded
    // call carries the variable name.
    const SUpdate updates[] = {
        {0, plat::CVariant(SHORT(1)), S_OK}, {0, plat::CVariant(SHORT(1)), S_OK}, {0, plat::CVariant(true), S_OK},
        {0, plat::CVariant(true), S_OK},     {0, plat::CVariant(false), S_OK},
    };
    for (const SUpdate& update : updates)
        EXPECT_EQ(callback->Update(update.callbackId, update.value), update.result)
            << CRecordingReceiver::Describe(update.value);
    EXPECT_EQ(m_receiver->Calls(),
              (Calls{"SetValidity(PRESSURE,2:1)", "SetValidity(PRESSURE,2:1)", "SetValidity(PRESSURE,11:-1)",
                     "SetValidity(PRESSURE,11:0)"}))
        << "VT_I2 repeats forwarded, a repeated boolean not";
}

TEST_F(ObserverCallbacksTest, TheAvailableCallbackForwardsEveryValue)
{
    const plat::CComPtr<CStaticAvailableCallback> callback = plat::CreateComObject<CStaticAvailableCallback>();
    EXPECT_EQ(callback->Update(0, plat::CVariant(true)), S_FALSE) << "no target";
    callback->SetControlWindow(static_cast<IBaseDisplayDlg*>(m_receiver.Get()));
    // The same true twice is forwarded both times; this callback keeps no earlier value.
    callback->Update(0, plat::CVariant(true));
    callback->Update(0, plat::CVariant(true));
    EXPECT_EQ(m_receiver->Calls(), (Calls{"SetAvailable(11:-1)", "SetAvailable(11:-1)"})) << "all forwarded";
}

TEST_F(ObserverCallbacksTest, EachClassReportsErrorsForItsOwnFaceOnly)
{
    struct SCase {
        const char* name;
        plat::CComPtr<ISupportErrorInfo> object;
        IID own;
    };
    const SCase cases[] = {
        {"status", plat::CreateComObject<CStaticStatusCallback>().As<ISupportErrorInfo>(), IStaticStatusCallback::kIid},
        {"unit", plat::CreateComObject<CStaticUnitCallback>().As<ISupportErrorInfo>(), IStaticUnitCallback::kIid},
        {"validity", plat::CreateComObject<CStaticValidityCallback>().As<ISupportErrorInfo>(),
         IStaticValidityCallback::kIid},
        {"available", plat::CreateComObject<CStaticAvailableCallback>().As<ISupportErrorInfo>(),
         IStaticAvailableCallback::kIid},
    };
    for (const SCase& c : cases) {
        ASSERT_TRUE(c.object) << c.name;
        EXPECT_EQ(c.object->InterfaceSupportsErrorInfo(c.own), S_OK) << c.name;
        // The shared observer callback face is answered with S_FALSE, so only each class's own
        // face reports error information.
        EXPECT_EQ(c.object->InterfaceSupportsErrorInfo(ISDKObserverCallback::kIid), S_FALSE) << c.name;
    }
}

} // namespace
