#pragma once
// The tabs of a tab strip as a script sees them (Tabs of
// "MSComctlLib.TabStrip"): Add([Index], [Key], [Caption]) inserts a tab
// (before the 1-based Index, else at the end) and answers it, Count,
// Item(index from 1 or key), Remove(index or key), Clear. A tab has Index,
// Key, Caption, Tag and Selected. A tab object holds its own tab: it stays
// right while other tabs are added or removed and answers 9 once its tab is
// gone.
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/TabStripFace.h"

namespace plat {

class CTab final : public CDispatchObject<CTab, CPlainRefCount, IDispatch> {
public:
    // The tab now at the 0-based `at`.
    CTab(CComPtr<CTabStripFace> strip, int at) : m_strip(std::move(strip)), m_id(m_strip->Keys().Id(at)) { }
    static const CDispatchTable& DispatchTable();

    CTabStripFace& Strip() const { return *m_strip; }
    // The tab's present 0-based position; 9 when the tab is gone.
    HRESULT Position(int* at) const;

private:
    CComPtr<CTabStripFace> m_strip;
    int m_id;
};

class CTabs final : public CDispatchObject<CTabs, CPlainRefCount, IDispatch> {
public:
    explicit CTabs(CComPtr<CTabStripFace> strip) : m_strip(std::move(strip)) { }
    static const CDispatchTable& DispatchTable();

    CTabStripFace& Strip() const { return *m_strip; }

private:
    CComPtr<CTabStripFace> m_strip;
};

} // namespace plat
