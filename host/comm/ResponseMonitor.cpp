/*
 * Wraps an optional monitor object that is reached only through IDispatch by member name. Create
 * makes it by class name and leaves the pointer empty when that fails. CheckEntry and DeleteEntry
 * look up the member, put each argument in an owning text variable and pass it by reference in
 * reverse order. Any failure (no monitor, unknown member, failed call, an answer that is not a
 * boolean) ends in nothing rather than an error.
 */
#include "host/comm/ResponseMonitor.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/Variant.h"
#include "platform/ui/Windowing.h"

#include <array>
#include <cstddef>

namespace {

// A by-reference argument views the caller's variable and owns nothing.
VARIANTARG ByReference(BSTR* text)
{
    // The variant only points at the caller's BSTR, so the CTextVariable that owns the text must
    // outlive the call.
    VARIANTARG argument{};
    argument.vt = VT_BYREF | VT_BSTR;
    argument.pbstrVal = text;
    return argument;
}

VARIANTARG ByReference(DATE* date)
{
    VARIANTARG argument{};
    argument.vt = VT_BYREF | VT_DATE;
    argument.pdate = date;
    return argument;
}

// A text variable for a by-reference argument: the callee may replace the
// text, and whatever the variable holds at the end is freed.
class CTextVariable {
public:
    // Detach takes the allocated BSTR from the temporary CBstr, so only this variable frees it.
    explicit CTextVariable(std::u16string_view text) : m_text(plat::CBstr(text).Detach()) {}
    ~CTextVariable() { SysFreeString(m_text); }
    CTextVariable(const CTextVariable&) = delete;
    CTextVariable& operator=(const CTextVariable&) = delete;

    BSTR* Slot() { return &m_text; }

private:
    BSTR m_text;
};

// Calls the member by name with its arguments in declared order, by
// reference as a late-bound caller passes variables.
template <std::size_t N>
HRESULT CallByName(IDispatch& monitor, std::u16string_view member, const std::array<VARIANTARG, N>& arguments,
                   VARIANT* result)
{
    // GetIDsOfNames takes a writable name array, so the name is copied into a buffer of its own.
    std::u16string name(member);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT found = monitor.GetIDsOfNames(IID_NULL, names, 1, 0, &id); FAILED(found))
        return found;
    // Invoke expects arguments last to first, so {id, kind, start} is passed as {start, kind, id}.
    std::array<VARIANTARG, N> reversed;
    for (std::size_t i = 0; i < N; ++i)
        reversed[i] = arguments[N - 1 - i];
    DISPPARAMS params{};
    params.rgvarg = reversed.data();
    params.cArgs = static_cast<UINT>(N);
    return monitor.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

} // namespace

bool CResponseMonitor::WindowIsOpen()
{
    // Matches any top-level window by its exact title; the window class plays no part.
    return FindWindowW(nullptr, kWindowTitle) != nullptr;
}

CResponseMonitor CResponseMonitor::Create()
{
    CResponseMonitor monitor;
    // Resetting on failure leaves the monitor empty, so operator bool and both calls treat it as
    // absent.
    if (FAILED(plat::CreateInstanceByName(kClassName, IDispatch::kIid, monitor.m_monitor.OutVoid())))
        monitor.m_monitor.Reset();
    return monitor;
}

std::optional<bool> CResponseMonitor::CheckEntry(std::u16string_view invokeId, std::u16string_view kind,
                                                 DATE startTime) const
{
    if (!m_monitor)
        return std::nullopt;
    CTextVariable id(invokeId);
    CTextVariable kindText(kind);
    plat::CVariant answer;
    // startTime is a by-value copy, so the monitor can change it through the reference without
    // touching the caller's value.
    if (FAILED(CallByName<3>(*m_monitor, u"CheckEntry",
                             {ByReference(id.Slot()), ByReference(kindText.Slot()), ByReference(&startTime)}, &answer)))
        return std::nullopt;
    plat::CVariant flag;
    // Coercing to VT_BOOL makes, for example, an integer answer 0 read as false and 3 as true; an
    // answer that cannot be converted gives nothing.
    if (FAILED(VariantChangeType(&flag, &answer, 0, VT_BOOL)))
        return std::nullopt;
    return flag.boolVal != VARIANT_FALSE;
}

void CResponseMonitor::DeleteEntry(std::u16string_view invokeId) const
{
    if (!m_monitor)
        return;
    CTextVariable id(invokeId);
    plat::CVariant ignored;
    // The outcome is dropped, because a failing monitor is never an error.
    CallByName<1>(*m_monitor, u"DeleteEntry", {ByReference(id.Slot())}, &ignored);
}
