#pragma once
// CRecordingTrendChart: the recording double of the Curvora chart control
// ("CURVORALib.Trend") for the tests of the code that drives it. It is a
// working chart (platform/outside/curvora), so its answers follow what was
// written (CurveInvalid, YScText, the data ranges, SaveView tokens), and it
// logs every dispatch call in the order the calls came, as text:
//
//   put     LockUpdate = True            YScActualRangeMax(1) = 50
//   get     YScText(1) -> "Data 1"       CurveInvalid(0) -> -1
//   method  ClearCurve(0)                SaveView() -> 1
//
// Booleans read True and False, texts are quoted, by-reference arguments
// show the value they held when the call came; a failing call ends with
// " failed 0x80004005". A test can make a member's next call fail without
// reaching the chart (FailNext), to see how its caller copes.
//
//   CRecordingTrendChart::CRegistration chart;   // "CURVORALib.Trend" is the double now
//   ... the code under test creates and drives the chart ...
//   EXPECT_EQ(CRecordingTrendChart::Latest()->Calls(), (std::vector<std::string>{"LockUpdate = True", ...}));
#include "platform/outside/curvora/TrendChart.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class CRecordingTrendChart : public plat::curvora::CTrendChart {
public:
    // Registers the double in-process under the chart's class id and ProgID until it goes.
    class CRegistration {
    public:
        CRegistration();
        ~CRegistration();
        CRegistration(const CRegistration&) = delete;
        CRegistration& operator=(const CRegistration&) = delete;

    private:
        DWORD m_cookie = 0;
    };

    CRecordingTrendChart();
    ~CRecordingTrendChart() override;

    // The double made last that still lives; null when there is none.
    static CRecordingTrendChart* Latest();

    const std::vector<std::string>& Calls() const { return m_calls; }
    // The calls of one member (by its name), in order.
    std::vector<std::string> CallsTo(std::string_view member) const;
    void ClearCalls() { m_calls.clear(); }
    // The member's next call is logged and fails with `failure`; the chart does not see it.
    void FailNext(std::string_view member, HRESULT failure);

    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;

private:
    std::vector<std::string> m_calls;
    std::map<std::string, HRESULT, std::less<>> m_failures;
};
