// Random trees under random inserts, expansions, collapses, flag flips and
// selections, some of them requested from inside the list's notification
// handlers: after every step the rows and the items agree.
#include "TreeListTestSupport.h"

#include <algorithm>
#include <random>
#include <string>

using display::CTreeListCtrl;
using display::CTreeListItem;

namespace {

class TreeListPropertyTest : public TreeListTest, public ::testing::WithParamInterface<unsigned> {
protected:
    int RandomItem() { return Pick(0, m_tree.ItemCount() - 1); }
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // Under the last item or one of its ancestors, or a new root.
    void InsertRandomItem()
    {
        std::vector<int> parents{-1};
        for (int i = m_tree.ItemCount() - 1; i >= 0; i = m_tree.Item(i)->parent)
            parents.push_back(i);
        display::STreeListItemSpec spec;
        spec.id = u"I" + std::u16string(1, static_cast<char16_t>(u'a' + m_tree.ItemCount() % 26));
        // Under the last item half of the time, for deep trees.
        const int last = static_cast<int>(parents.size()) - 1;
        spec.parent = parents[static_cast<std::size_t>(Pick(0, 1) == 0 ? std::min(1, last) : Pick(0, last))];
        spec.menuVisible = Pick(0, 5) != 0;
        m_tree.InsertItem(std::move(spec));
    }

    // An item with a row half of the time, so that expansions reach deep.
    int RandomTarget()
    {
        const std::vector<int> rows = RowItems();
        if (rows.empty() || Pick(0, 1) == 0)
            return RandomItem();
        return rows[static_cast<std::size_t>(Pick(0, static_cast<int>(rows.size()) - 1))];
    }

    std::string RandomRequest()
    {
        const int item = RandomTarget();
        const bool flag = Pick(0, 7) != 0;
        switch (Pick(0, 6)) {
        case 0:
        case 6:
            Expand(item, Pick(0, 3) == 0);
            return "expand " + std::to_string(item);
        case 1:
            Collapse(item);
            return "collapse " + std::to_string(item);
        case 2:
            m_tree.SetValidity(item, flag);
            return "validity " + std::to_string(item);
        case 3:
            m_tree.SetDisplayValidity(item, flag);
            return "display validity " + std::to_string(item);
        case 4:
            m_tree.SetMenuVisibility(item, flag);
            return "menu visibility " + std::to_string(item);
        default:
            m_tree.SelectItem(item, flag);
            return "select " + std::to_string(item);
        }
    }

    // A row only for a displayable item under an expanded parent with a row.
    void ExpectRowsReachable(const std::string& label) const
    {
        for (int handle = 0; handle < m_tree.ItemCount(); ++handle) {
            const CTreeListItem& item = *m_tree.Item(handle);
            if (item.row < 0 || item.parent < 0)
                continue;
            const CTreeListItem& parent = *m_tree.Item(item.parent);
            EXPECT_TRUE(parent.row >= 0 && !parent.collapsed) << label << ": item " << handle << "'s parent";
            EXPECT_TRUE(item.IsDisplayable()) << label << ": item " << handle << " is displayable";
        }
    }

    std::mt19937 m_random;
};

} // namespace

TEST_P(TreeListPropertyTest, RowsAndItemsAgreeAfterEveryStep)
{
    const unsigned seed = GetParam();
    m_random.seed(seed);
    int nested = 0;
    m_onMessage = [&](const SParentMessage&) {
        if (nested < 4 && Pick(0, 2) == 0) {
            ++nested;
            RandomRequest();
        }
    };
    bool sawChildRows = false;
    for (int step = 0; step < 300; ++step) {
        nested = 0;
        std::string label = "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": ";
        if (m_tree.ItemCount() < 3 || Pick(0, 3) == 0) {
            InsertRandomItem();
            label += "insert";
        } else {
            label += RandomRequest();
        }
        ExpectRowsConsistent(label);
        ExpectRowsReachable(label);
        ASSERT_FALSE(HasFailure()) << label;
        for (int row : RowItems())
            sawChildRows = sawChildRows || m_tree.Item(row)->level > 0;
    }
    EXPECT_TRUE(sawChildRows) << "the walk reached rows below the roots";
    m_onMessage = nullptr;
    EXPECT_EQ(CTreeListCtrl::StackedRedrawCount(), 0) << "redraw balanced";
}

INSTANTIATE_TEST_SUITE_P(Seeds, TreeListPropertyTest, ::testing::Range(1u, 41u));
