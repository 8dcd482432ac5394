// The reserved variables on the bottom bar: the online-state icon table
// with its texts, and the progress value and title, over the sample
// device's own reserved variables.
#include "panels/host/StatusLineVariables.h"

#include "panels/host/DTMStatus.h"
#include "panels/host/tests/HostedBar.h"
#include "panels/host/tests/SampleContext.h"

#include <gtest/gtest.h>

namespace {

using hostpanels::OnlineStateIcon;

// State 0 depends on whether the function needs online (icon 0 or 1), and state 20 gives icon 1
// even for an offline function. States 10, 11, 21 and 100 give icon 3. The other states listed,
// including 99 and -1, give icon 2.
TEST(OnlineStateIconTest, EachOnlineStateHasItsIcon)
{
    const struct {
        std::int32_t state;
        bool onlineRequired;
        std::int32_t icon;
    } cases[] = {{0, false, 0},  {0, true, 1},   {1, false, 2}, {2, false, 2},   {3, true, 2},   {10, false, 3},
                 {11, false, 3}, {20, false, 1}, {21, true, 3}, {100, false, 3}, {99, false, 2}, {-1, true, 2}};
    for (const auto& test : cases)
        EXPECT_EQ(OnlineStateIcon(test.state, test.onlineRequired), test.icon)
            << "state " << test.state << (test.onlineRequired ? ", online function" : ", offline function");
}

class StatusLineVariablesTest : public CHostedBarTest {
protected:
    // A variable comes from the processing model with its value set but is never written to a
    // store, so the show functions work only from the variable they are handed.
    plat::CComPtr<ICDDVariable> Variable(const char16_t* name, const VARIANT& value)
    {
        plat::CComPtr<IDDProcessingModel> model;
        EXPECT_EQ(m_sample.Get()->get_ProcessingModel(model.Out()), S_OK);
        plat::CComPtr<ICDDVariable> variable;
        EXPECT_EQ(model->get_Variable(i_ddmaTOffline, m_sample.Definition(name).Get(), variable.Out()), S_OK);
        EXPECT_EQ(variable->put_ValueAsVariant(value), S_OK) << "the value";
        return variable;
    }
    ctrlDTMStatus& Line() { return m_bar->StatusLine(); }

    // Constructed for each test, this loads the sample device and starts its processing model
    // before any variable is asked for.
    CSampleContext m_sample;
};

TEST_F(StatusLineVariablesTest, TheOnlineStateSetsTheIconAndTheTextAndTheTooltip)
{
    const struct {
        const char* label;
        INT state;
        bool onlineRequired;
        std::int32_t icon;
        std::u16string text;
    } cases[] = {{"no connection, offline function", 0, false, 0, u"Offline"},
                 {"no connection, online function", 0, true, 1, u"No Connection"},
                 {"no device", 2, false, 2, u"No Device"},
                 {"connected", 100, true, 3, u"Connected"}};
    // The cases run on one bar, and each overwrites the last. The tooltip gets the same text as
    // the status line.
    for (const auto& test : cases) {
        hostpanels::ShowOnlineState(*m_bar, *Variable(hostpanels::kOnlineStateVariable, plat::CVariant(test.state)),
                                    test.onlineRequired);
        EXPECT_EQ(Line().StatusIcon(), test.icon) << test.label;
        EXPECT_EQ(Line().Text(), test.text) << test.label;
        EXPECT_EQ(m_bar->DTMStatusToolTipText(), test.text) << test.label << ": the tooltip";
    }
}

TEST_F(StatusLineVariablesTest, TheProgressVariablesReachTheStatusLine)
{
    // The bar first shows "Connected" so that the clearing step below can show where the restored
    // text comes from.
    hostpanels::ShowOnlineState(*m_bar, *Variable(hostpanels::kOnlineStateVariable, plat::CVariant(INT{100})), true);
    EXPECT_TRUE(hostpanels::ShowProgressVariable(*m_bar, hostpanels::kProgressValueVariable,
                                                 *Variable(hostpanels::kProgressValueVariable, plat::CVariant(42.5))));
    EXPECT_DOUBLE_EQ(Line().Value(), 42.5) << "the progress value";

    EXPECT_TRUE(hostpanels::ShowProgressVariable(
        *m_bar, hostpanels::kProgressTitleVariable,
        *Variable(hostpanels::kProgressTitleVariable, plat::CVariant(u"Upload|de|Hochladen"))));
    EXPECT_EQ(Line().AltText(), u"Upload") << "the title in the text language";
    // The status text is overwritten here. A later "Connected" can then come only from the
    // tooltip, not from text left over.
    Line().SetText(u"Uploading block 3");

    EXPECT_TRUE(hostpanels::ShowProgressVariable(*m_bar, hostpanels::kProgressTitleVariable,
                                                 *Variable(hostpanels::kProgressTitleVariable, plat::CVariant(u""))));
    EXPECT_EQ(Line().AltText(), u"") << "an empty title clears the alternative text";
    EXPECT_EQ(Line().Text(), u"Connected") << "and the status text comes back from the tooltip";

    // Only the progress value and progress title names are taken, and any other name returns
    // false.
    EXPECT_FALSE(
        hostpanels::ShowProgressVariable(*m_bar, u"TAG_DESC", *Variable(u"TAG_DESC", plat::CVariant(u"Plant 7"))))
        << "another variable";
    EXPECT_EQ(Line().Text(), u"Connected") << "changes nothing";
}

} // namespace
