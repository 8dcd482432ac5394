// The navigation tree list at the size of a large module: one root with 50
// menus of 100 variables (5,051 items) over a real list view of the
// headless window system.
//
// - BM_TreeListExpandAll: the collapsed root expanded with every descendant
//   (5,050 rows inserted, renumbered once); the collapse back is untimed.
// - BM_TreeListCollapse: the fully expanded root collapsed (5,050 rows
//   deleted); the expansion before is untimed.
// - BM_TreeListSelectLast: the last variable selected from the collapsed
//   tree: the root and the last menu expanded on the way.
#include "display/containers/TreeListCtrl.h"
#include "platform/ui/Windowing.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using display::CTreeListCtrl;

constexpr int kMenus = 50;
constexpr int kVariables = 100;

class CBenchTree {
public:
    CBenchTree()
    {
        InitCommonControls();
        m_parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 800, nullptr, nullptr,
                                   nullptr, nullptr);
        m_tree.Create(m_parent, RECT{0, 0, 580, 780}, 101);
        ShowWindow(m_tree.Window(), SW_SHOW);
        for (int column = 0; column < 3; ++column) {
            LVCOLUMNW head;
            head.mask = LVCF_WIDTH;
            head.cx = 150;
            SendMessageW(m_tree.Window(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&head));
        }
        const int root = Add(u"Root", -1);
        for (int menu = 0; menu < kMenus; ++menu) {
            const int menuItem = Add(u"Menu " + std::u16string(1, static_cast<char16_t>(u'A' + menu % 26)), root);
            for (int variable = 0; variable < kVariables; ++variable) {
                m_last = Add(u"Variable", menuItem);
                m_tree.SetColumnText(m_last, 1, u"12.5");
                m_tree.SetColumnText(m_last, 2, u"mbar");
            }
        }
    }
    ~CBenchTree() { DestroyWindow(m_parent); }

    void Expand(bool all) { m_tree.QueueOperation(CTreeListCtrl::kExpand, 0, m_tree.Item(0)->row, all); }
    void Collapse() { m_tree.QueueOperation(CTreeListCtrl::kCollapse, 0, m_tree.Item(0)->row, false); }
    bool SelectLast() { return m_tree.SelectItem(m_last, true); }
    // Every menu collapsed again, so that the next expansion starts from the root alone.
    void CollapseAll()
    {
        for (int item = m_tree.ItemCount() - 1; item >= 0; --item)
            if (!m_tree.Item(item)->collapsed)
                m_tree.QueueOperation(CTreeListCtrl::kCollapse, item, m_tree.Item(item)->row, false);
    }
    int Rows() const { return static_cast<int>(SendMessageW(m_tree.Window(), LVM_GETITEMCOUNT, 0, 0)); }

private:
    int Add(std::u16string label, int parent)
    {
        display::STreeListItemSpec spec;
        spec.id = label;
        spec.label = std::move(label);
        spec.parent = parent;
        return m_tree.InsertItem(std::move(spec));
    }

    HWND m_parent = nullptr;
    CTreeListCtrl m_tree;
    int m_last = -1;
};

void BM_TreeListExpandAll(benchmark::State& state)
{
    CBenchTree tree;
    for (auto _ : state) {
        tree.Expand(true);
        state.PauseTiming();
        if (tree.Rows() != 1 + kMenus * (kVariables + 1))
            state.SkipWithError("not every row shown");
        tree.CollapseAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeListExpandAll)->Unit(benchmark::kMillisecond);

void BM_TreeListCollapse(benchmark::State& state)
{
    CBenchTree tree;
    for (auto _ : state) {
        state.PauseTiming();
        tree.Expand(true);
        state.ResumeTiming();
        tree.Collapse();
    }
}
BENCHMARK(BM_TreeListCollapse)->Unit(benchmark::kMillisecond);

void BM_TreeListSelectLast(benchmark::State& state)
{
    CBenchTree tree;
    for (auto _ : state) {
        if (!tree.SelectLast())
            state.SkipWithError("nothing selected");
        state.PauseTiming();
        tree.CollapseAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeListSelectLast)->Unit(benchmark::kMillisecond);

} // namespace
