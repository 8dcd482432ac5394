/*
 * Provides a late-bound COM object that stands in for a response monitor in tests. The constructor
 * makes its instance the single active monitor and registers an in-process class whose factory and
 * dispatch members all find that instance through Active. Each factory call and each CheckEntry or
 * DeleteEntry call is first recorded on the active monitor, then shaped by its switches:
 * IsCreatable decides whether an object is made, CallsFail turns member calls into E_FAIL, and
 * NextBool supplies CheckEntry's answer. The destructor closes the window, revokes the class and
 * clears the active pointer, so objects still alive after it answer E_FAIL.
 */
#include "testsupport/ScriptedResponseMonitor.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ComErrors.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/OleDate.h"
#include "platform/com/RefCount.h"

#include <cassert>
#include <cstdio>

namespace {

constexpr IID kScriptedMonitorIid = plat::MakeGuid("6A2F0C51-9B3E-4D7A-8E14-5C7B2D9F0A63");
constexpr CLSID kScriptedMonitorClsid = plat::MakeGuid("6A2F0C51-9B3E-4D7A-8E14-5C7B2D9F0A64");
constexpr DISPID kCheckEntryId = 1;
constexpr DISPID kDeleteEntryId = 2;

// The one live monitor: set by the constructor, cleared by the destructor, and read by every
// factory and member call through Active.
CScriptedResponseMonitor* g_activeResponseMonitor = nullptr;

std::string MonitorTextArg(const VARIANT& byReference)
{
    // Reads the string through the pointer the VARIANT holds, so the argument must arrive with
    // pbstrVal set.
    return plat::BstrToAnsi(*byReference.pbstrVal);
}

std::string MonitorDateArg(const VARIANT& byReference)
{
    plat::SDateFields fields;
    // A date that DateToFields rejects is recorded as text rather than failing the call, so
    // CheckEntry still records and answers.
    if (!plat::DateToFields(*byReference.pdate, fields))
        return "invalid date";
    char text[32];
    // Zero-padded fields give fixed widths, for example year 7 becomes 0007 and hour 9 becomes 09;
    // 32 bytes hold the 19 characters and the terminator.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", fields.year, fields.month, fields.day,
                  fields.hour, fields.minute, fields.second);
    return text;
}

class CScriptedMonitorObject final
    : public plat::CDispatchObject<CScriptedMonitorObject, plat::CPlainRefCount, IDispatch> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        using plat::CDispArgs;
        static const plat::CDispatchTable table(
            kScriptedMonitorIid, u"ResponseMonitor",
            {{.name = u"CheckEntry",
              .dispid = kCheckEntryId,
              .params = {{u"InvokeID", VT_BSTR, true}, {u"Kind", VT_BSTR, true}, {u"StartTime", VT_DATE, true}},
              .resultType = VT_BOOL,
              .invoke = plat::Thunk<CScriptedMonitorObject>([](CScriptedMonitorObject&, CDispArgs& args,
                                                               VARIANT* result) {
                  // The lambda ignores its object and asks Active, so the object answers to
                  // whichever monitor is live at call time.
                  CScriptedResponseMonitor* monitor = CScriptedResponseMonitor::Active();
                  if (!monitor)
                      return E_FAIL;
                  // The call is recorded before the failure switch is checked, so a failing call
                  // still appears in the record with all three arguments as text.
                  monitor->Record("CheckEntry",
                                  {MonitorTextArg(args[0]), MonitorTextArg(args[1]), MonitorDateArg(args[2])});
                  if (monitor->CallsFail())
                      return E_FAIL;
                  // True is passed as NextBool's fallback for when nothing is queued; Detach hands
                  // the VARIANT's contents to the caller's result.
                  plat::CVariant(monitor->NextBool("CheckEntry", true)).Detach(result);
                  return S_OK;
              })},
             {.name = u"DeleteEntry",
              .dispid = kDeleteEntryId,
              .params = {{u"InvokeID", VT_BSTR, true}},
              .invoke = plat::Thunk<CScriptedMonitorObject>([](CScriptedMonitorObject&, CDispArgs& args, VARIANT*) {
                  CScriptedResponseMonitor* monitor = CScriptedResponseMonitor::Active();
                  if (!monitor)
                      return E_FAIL;
                  monitor->Record("DeleteEntry", {MonitorTextArg(args[0])});
                  // DeleteEntry has no result value, so the failure switch alone decides its
                  // HRESULT.
                  return monitor->CallsFail() ? E_FAIL : S_OK;
              })}});
        return table;
    }
};

HRESULT CreateScriptedMonitor(REFIID iid, void** object)
{
    // The out pointer is cleared before any other check, so every failure below leaves it null.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    CScriptedResponseMonitor* monitor = CScriptedResponseMonitor::Active();
    if (!monitor)
        return E_FAIL;
    // Creation attempts are recorded even when the class then refuses, so a test sees refused
    // attempts too.
    monitor->Record("Create", {});
    // While Creatable(false) holds, the caller gets REGDB_E_CLASSNOTREG, the same code as for a
    // class that is not registered.
    if (!monitor->IsCreatable())
        return REGDB_E_CLASSNOTREG;
    plat::CComPtr<CScriptedMonitorObject> made = plat::CreateComObject<CScriptedMonitorObject>();
    // QueryInterface takes the caller's reference; the local smart pointer drops the creation
    // reference on return, so an unsupported iid leaves no object behind.
    return made ? made->QueryInterface(iid, object) : E_OUTOFMEMORY;
}

} // namespace

CScriptedResponseMonitor::CScriptedResponseMonitor()
{
    // Only one monitor may exist at a time, because the factory and members find it through the
    // single global pointer.
    assert(!g_activeResponseMonitor && "one scripted response monitor at a time");
    g_activeResponseMonitor = this;
    // The cookie is kept for the destructor, which revokes the registration with it.
    m_cookie = plat::CClassTable::RegisterInProcess(
        {.clsid = kScriptedMonitorClsid, .progId = kClassName, .create = &CreateScriptedMonitor});
}

CScriptedResponseMonitor::~CScriptedResponseMonitor()
{
    // The window is closed first, then the class is revoked, and the global is cleared last, so
    // objects still held afterwards find no monitor.
    CloseWindow();
    plat::CClassTable::RevokeInProcess(m_cookie);
    g_activeResponseMonitor = nullptr;
}

CScriptedResponseMonitor* CScriptedResponseMonitor::Active()
{
    return g_activeResponseMonitor;
}

void CScriptedResponseMonitor::OpenWindow()
{
    // Opening twice reuses the first window rather than creating a second one.
    if (!m_window)
        m_window = CreateWindowExW(0, u"STATIC", kWindowTitle, WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                   nullptr);
    assert(m_window && "the monitor's window");
}

void CScriptedResponseMonitor::CloseWindow()
{
    // Closing when no window is open only resets the handle, so CloseWindow may run again from the
    // destructor.
    if (m_window)
        DestroyWindow(m_window);
    m_window = nullptr;
}
