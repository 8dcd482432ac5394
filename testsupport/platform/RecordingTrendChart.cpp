/*
 * Each late-bound call on the recording trend chart becomes one text line in m_calls, written
 * after it has been passed on to CTrendChart::Invoke. A test can instead make the next call to a
 * named member fail with a chosen HRESULT. The constructor publishes each new instance through
 * Latest, so a test can reach the chart that code under test created through the in-process class
 * registration. CallsTo filters the log by member name.
 */
#include "testsupport/platform/RecordingTrendChart.h"

#include "platform/base/CodePage.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/com/VbConvert.h"

#include <cstdio>

namespace {

// This holds only the most recently constructed chart. Destroying an older chart leaves it
// unchanged, and destroying the latest clears it instead of falling back to an earlier one.
CRecordingTrendChart* g_latestTrendChart = nullptr;

// A value as the log shows it.
std::string RecordedTrendValue(const VARIANT& value)
{
    plat::CVariant plain;
    // VariantCopyInd follows a by-reference variant, so the log shows the referenced value.
    if (FAILED(VariantCopyInd(&plain, &value)))
        return "?";
    if (plain.vt == VT_BOOL)
        return plain.boolVal != VARIANT_FALSE ? "True" : "False";
    if (plain.vt == VT_EMPTY)
        return "Empty";
    std::u16string text;
    if (FAILED(plat::VbCStr(plain, text)))
        return "?";
    const std::string utf8 = plat::Utf16ToUtf8(text);
    // Strings are quoted so that the text "5" can be told apart from the number 5.
    return plain.vt == VT_BSTR ? "\"" + utf8 + "\"" : utf8;
}

// The positional arguments in declared order (DISPPARAMS holds them last first), a put's value left out.
std::string RecordedTrendArguments(const DISPPARAMS* params, bool put)
{
    if (!params)
        return {};
    // DISPPARAMS stores arguments last first, and a put's new value sits at rgvarg[0], so it is
    // skipped here. For a call f(a, b), rgvarg[1] is a and rgvarg[0] is b, and the loop produces
    // "a, b".
    const UINT first = put ? 1 : 0;
    std::string text;
    for (UINT i = params->cArgs; i > first; --i) {
        if (!text.empty())
            text += ", ";
        text += RecordedTrendValue(params->rgvarg[i - 1]);
    }
    return text;
}

} // namespace

CRecordingTrendChart::CRegistration::CRegistration()
{
    plat::SClassEntry entry = ClassEntry();
    entry.description = u"Recording double of the Curvora trend chart";
    entry.create = &plat::CreateInstanceOf<CRecordingTrendChart>;
    m_cookie = plat::CClassTable::RegisterInProcess(entry);
}

CRecordingTrendChart::CRegistration::~CRegistration()
{
    plat::CClassTable::RevokeInProcess(m_cookie);
}

CRecordingTrendChart::CRecordingTrendChart()
{
    g_latestTrendChart = this;
}

CRecordingTrendChart::~CRecordingTrendChart()
{
    if (g_latestTrendChart == this)
        g_latestTrendChart = nullptr;
}

CRecordingTrendChart* CRecordingTrendChart::Latest()
{
    return g_latestTrendChart;
}

std::vector<std::string> CRecordingTrendChart::CallsTo(std::string_view member) const
{
    std::vector<std::string> calls;
    for (const std::string& call : m_calls)
        if (call.starts_with(member) && call.find_first_of(" (") == member.size())
            calls.push_back(call);
    return calls;
}

void CRecordingTrendChart::FailNext(std::string_view member, HRESULT failure)
{
    // The failure is used once and then removed in Invoke; setting it again for the same member
    // replaces the earlier one.
    m_failures[std::string(member)] = failure;
}

HRESULT CRecordingTrendChart::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argError)
{
    const plat::CDispatchTable& table = DispatchTable();
    const plat::SDispMember* member = table.FindAny(id);
    // Ids that are not in the dispatch table are logged as "#<id>".
    const std::string name = member ? plat::Utf16ToUtf8(member->name) : "#" + std::to_string(id);
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const bool get = !put && (flags & DISPATCH_PROPERTYGET) && table.Find(id, plat::EDispKind::PropertyGet);
    const std::string arguments = RecordedTrendArguments(params, put);
    std::string call = name;
    // A plain get logs as "Title", a put as "Title = \"X\"", a method as "Clear()", and a get with
    // an index as "Item(2)".
    if (!arguments.empty() || !(put || get))
        call += "(" + arguments + ")";
    if (put && params && params->cArgs > 0)
        call += " = " + RecordedTrendValue(params->rgvarg[0]);

    HRESULT hr = S_OK;
    // A scripted failure stands in for the real call, so CTrendChart never sees that call.
    if (const auto failure = m_failures.find(name); failure != m_failures.end()) {
        hr = failure->second;
        m_failures.erase(failure);
    } else {
        hr = CTrendChart::Invoke(id, iid, lcid, flags, params, result, exception, argError);
    }
    if (FAILED(hr)) {
        char code[16];
        // For example, E_FAIL is logged as "failed 0x80004005".
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        call += " failed " + std::string(code);
    } else if (result && result->vt != VT_EMPTY) {
        call += " -> " + RecordedTrendValue(*result);
    }
    m_calls.push_back(std::move(call));
    return hr;
}
