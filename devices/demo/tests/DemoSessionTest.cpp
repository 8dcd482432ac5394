// The sample device through the editing sessions a user drives: menus with
// edit actions, an edit display whose write-as-one group holds an array, a
// record and a variable, record sessions, the refresh relation, the index
// variable that picks an item-array element, and what the sessions trace.
#include "core/model/DDArray.h"
#include "core/model/DDCommand.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDEditDisplayItem.h"
#include "core/model/DDEditDisplayItemList.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDVariableItemList.h"
#include "core/model/DDWriteAsOne.h"
#include "devices/demo/tests/DemoDeviceModel.h"
#include "testsupport/CallRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using demo::EDemoObjectId;

// The constructor seeds the AI parameters at indexes 27, 28, 29 and 26, and seeds sixteen spaces
// at slot 1, index 41.
constexpr std::int32_t kSessionAiSlot = 3;
// AI_PV_SCALE: 1000.0 and 0.0.
const CDeviceImage::CBytes kPvScale{0x44, 0x7A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// AI_OUT_SCALE: EU_100 1500, EU_0 250, unit 1137 (bar), 2 decimals.
const CDeviceImage::CBytes kOutScale{0x44, 0xBB, 0x80, 0x00, 0x43, 0x7A, 0x00, 0x00, 0x04, 0x71, 0x02};
// AI_OUT: 42.0 with status 0x80.
const CDeviceImage::CBytes kAiOut{0x42, 0x28, 0x00, 0x00, 0x80};

class DemoSessionTest : public CDemoDeviceTest<CDemoDeviceModel> {
protected:
    DemoSessionTest()
    {
        m_device.Image().Put(kSessionAiSlot, 27, kPvScale);
        m_device.Image().Put(kSessionAiSlot, 28, kOutScale);
        // The characteristic starts as 0; the refresh test later writes 10 here.
        m_device.Image().Put(kSessionAiSlot, 29, {0x00});
        m_device.Image().Put(kSessionAiSlot, 26, kAiOut);
        m_device.Image().Put(1, 41, CDeviceImage::CBytes(16, ' '));
    }

    // Linear search of the menu items by definition id. Returns -1 when the id is absent.
    static std::int32_t IndexOf(const CDDMenu& menu, EDemoObjectId id)
    {
        const CDDMenuItemList* items = menu.getcMenuItems();
        for (std::int32_t i = 0; i < items->getCount(); ++i)
            if (items->getcItem(i)->getcDefinition()->getID() == id)
                return i;
        return -1;
    }

    // Counts the exchanges addressed to one slot and index, so a test can tell whether a read
    // actually reached the device.
    std::size_t ExchangesAt(std::int32_t slot, std::int32_t index) const
    {
        return static_cast<std::size_t>(
            std::count_if(m_device.Exchanges().begin(), m_device.Exchanges().end(),
                          [&](const CSimulatedDevice::SExchange& exchange) {
                              return exchange.slot == slot && exchange.index == index;
                          }));
    }
};

} // namespace

TEST_F(DemoSessionTest, AMenuItemRunsItsEditActionsAroundTheEditAndStoresTheValue)
{
    const std::unique_ptr<CDDMenu> menu = m_model.StartMenu(i_ddmaTOnline, Def(demo::kServiceMenu));
    const std::int32_t note = IndexOf(*menu, demo::kServiceNote);
    ASSERT_GE(note, 0);
    ASSERT_TRUE(m_model.EnterMenuObject(i_ddmaTOnline, *menu, note));
    // Entering the item runs its pre-edit action. Exiting it later adds the post-edit entry.
    EXPECT_EQ(ActionLog(), "note edit;");

    CDDVariable edited = *Stored(demo::kServiceNote);
    edited.putValue(CDDCommonVariant("Seal new"));
    // An edited copy is executed, so the store gets the new text only through the menu item.
    EXPECT_TRUE(m_model.ExecuteMenuObject(i_ddmaTOnline, *menu, edited, note));
    EXPECT_TRUE(m_model.ExitMenuObject(i_ddmaTOnline, *menu, note));
    EXPECT_EQ(ActionLog(), "note edit;note edited;");
    EXPECT_STREQ(Stored(demo::kServiceNote)->getcValue()->getString(), "Seal new");
    EXPECT_TRUE(m_model.ExitMenu(i_ddmaTOnline, Def(demo::kServiceMenu)));
}

TEST_F(DemoSessionTest, AWriteAsOneGroupOfAnArrayARecordAndAVariableIsCompleteOnceEachWasEntered)
{
    const std::unique_ptr<CDDEditDisplay> display = m_model.StartEditDisplay(i_ddmaTOnline, Def(demo::kAiScalingDisplay));
    // The display's first edit item holds the write-as-one group. Entering the display item binds
    // the group's array and record items.
    CDDObject* held = display->getEditItems()->getItem(0)->getObject();
    ASSERT_NE(held, nullptr);
    CDDWriteAsOne& group = *held->CastToWriteAsOne();
    ASSERT_TRUE(m_model.EnterEditDisplayObject(i_ddmaTOnline, *display, 0));
    CDDVariableItemList& items = *group.getModified();
    ASSERT_NE(items.getItem(0)->getcObject(), nullptr) << "the array item is bound";
    ASSERT_NE(items.getItem(1)->getcObject(), nullptr) << "the record item is bound";

    const struct {
        std::int32_t index;
        bool complete;
    } steps[] = {{0, false}, {1, false}, {2, true}};
    // Items are entered in order, and the group reports complete only after the third one, index
    // 2, has been entered.
    for (const auto& step : steps) {
        EXPECT_TRUE(m_model.EnterWriteAsOneObject(i_ddmaTOnline, group, step.index)) << step.index;
        EXPECT_EQ(group.getIsComplete(), step.complete) << step.index;
        EXPECT_TRUE(m_model.ExitWriteAsOneObject(i_ddmaTOnline, group, step.index)) << step.index;
    }
    // Afterwards the array is marked to be written and each record member is checked. EU_100 shows
    // the record was read from the seeded bytes.
    EXPECT_TRUE(Store(i_ddmaTOnline).ReadObject(Def(demo::kAiPvScale))->CastToArray()->getToBeWritten());
    for (const EDemoObjectId member : {demo::kAiOutScaleEu100, demo::kAiOutScaleEu0, demo::kAiOutScaleUnit,
                                       demo::kAiOutScaleDecimals})
        EXPECT_TRUE(Stored(member)->getIsChecked()) << member;
    EXPECT_FLOAT_EQ(Stored(demo::kAiOutScaleEu100)->getcValue()->getFloat(), 1500.0f) << "the record was read";
}

TEST_F(DemoSessionTest, ExecutingTheArrayAndRecordItemsStoresThemWithoutWritingTheDevice)
{
    const std::unique_ptr<CDDWriteAsOne> group = m_model.StartWriteAsOne(i_ddmaTOnline, Def(demo::kAiScalingGroup));
    // Snapshot taken so the test can show that no write exchange follows it.
    const std::size_t exchanges = m_device.Exchanges().size();

    ASSERT_TRUE(m_model.EnterWriteAsOneObject(i_ddmaTOnline, *group, 0));
    // Copies of the array and the record are edited and executed. The store takes the new values:
    // 2000 for the first array element, and 3 for member 3, the decimals.
    CDDArray array = *group->getModified()->getItem(0)->getcObject()->GetObjectCopy()->CastToArray();
    array.putItem(0, CDDCommonVariant(2000.0f));
    EXPECT_TRUE(m_model.ExecuteWriteAsOneObject(i_ddmaTOnline, *group, array, 0));
    EXPECT_FLOAT_EQ(Store(i_ddmaTOnline).ReadObject(Def(demo::kAiPvScale))->CastToArray()->getcItem(0)->getFloat(),
                    2000.0f);
    EXPECT_TRUE(m_model.ExitWriteAsOneObject(i_ddmaTOnline, *group, 0));

    ASSERT_TRUE(m_model.EnterWriteAsOneObject(i_ddmaTOnline, *group, 1));
    std::unique_ptr<CDDObject> record = group->getModified()->getItem(1)->getcObject()->GetObjectCopy();
    record->CastToRecord()->getMembers()->getItem(3)->getVariable()->putValue(CDDCommonVariant(3L));
    EXPECT_TRUE(m_model.ExecuteWriteAsOneObject(i_ddmaTOnline, *group, *record, 1));
    EXPECT_EQ(Stored(demo::kAiOutScaleDecimals)->getcValue()->getLong(), 3);
    EXPECT_TRUE(m_model.ExitWriteAsOneObject(i_ddmaTOnline, *group, 1));

    // The record's last device byte keeps the seeded 2 decimals, so executing inside the group
    // writes nothing to the device.
    EXPECT_EQ(m_device.Image().Read(kSessionAiSlot, 28)->back(), 0x02) << "nothing written to the device";
    for (std::size_t i = exchanges; i < m_device.Exchanges().size(); ++i)
        EXPECT_NE(m_device.Exchanges()[i].operation, ddcoTWrite);
}

TEST_F(DemoSessionTest, ARecordSessionEditsAMemberAndExitingWritesNothingUnasked)
{
    std::unique_ptr<CDDRecord> record = m_model.StartRecord(i_ddmaTOnline, Def(demo::kAiOutScale));
    // Entering member 3 reads the record from the device, so the decimals show the seeded 2.
    ASSERT_TRUE(m_model.EnterRecordObject(i_ddmaTOnline, *record, 3));
    CDDVariable decimals = *record->getMembers()->getItem(3)->getVariable();
    EXPECT_EQ(decimals.getcValue()->getLong(), 2) << "read from the device on entering";
    decimals.putValue(CDDCommonVariant(4L));
    EXPECT_TRUE(m_model.ExecuteRecordObject(i_ddmaTOnline, *record, decimals, 3));
    EXPECT_TRUE(m_model.ExitRecordObject(i_ddmaTOnline, *record, 3));
    EXPECT_EQ(Stored(demo::kAiOutScaleDecimals)->getcValue()->getLong(), 4);
    // Unlike the write-as-one group, exiting a record member writes it with its record, so the
    // device byte becomes 4.
    EXPECT_EQ(m_device.Image().Read(kSessionAiSlot, 28)->back(), 0x04) << "a record member is written with its record";
    EXPECT_TRUE(m_model.ExitRecord(i_ddmaTOnline, Def(demo::kAiOutScale)));
}

TEST_F(DemoSessionTest, ChangingTheCharacteristicRereadsTheOutputThroughTheRefreshRelation)
{
    // A first read of the output, then a count of the reads at its index. The bytes are replaced
    // afterwards so a reread can be detected.
    m_model.ReadVariable(i_ddmaTOnline, Def(demo::kAiOutValue));
    const std::size_t outputReads = ExchangesAt(kSessionAiSlot, 26);
    m_device.Image().Put(kSessionAiSlot, 26, {0x42, 0x48, 0x00, 0x00, 0x80});

    const std::unique_ptr<CDDMenu> menu = m_model.StartMenu(i_ddmaTOnline, Def(demo::kAiMenu));
    const std::int32_t characteristic = IndexOf(*menu, demo::kAiLinType);
    ASSERT_TRUE(m_model.EnterMenuObject(i_ddmaTOnline, *menu, characteristic));
    CDDVariable edited = *Stored(demo::kAiLinType);
    edited.putValue(CDDCommonVariant(10L));
    EXPECT_TRUE(m_model.ExecuteMenuObject(i_ddmaTOnline, *menu, edited, characteristic));
    EXPECT_TRUE(m_model.ExitMenuObject(i_ddmaTOnline, *menu, characteristic));
    // The new characteristic, 10, reaches the device at index 29.
    EXPECT_EQ(m_device.Image().Read(kSessionAiSlot, 29)->front(), 10);

    EXPECT_FLOAT_EQ(m_model.ReadVariable(i_ddmaTOnline, Def(demo::kAiOutValue))->getcValue()->getFloat(), 50.0f);
    // The changed characteristic makes the next output read go to the device exactly once more and
    // return the replaced bytes' value.
    EXPECT_EQ(ExchangesAt(kSessionAiSlot, 26), outputReads + 1);
}

TEST_F(DemoSessionTest, TheLimitSelectionPicksTheItemArrayElement)
{
    const std::unique_ptr<CDDItemArray> limits = m_model.GetItemArray(i_ddmaTOnline, Def(demo::kAiLimits));
    const struct {
        long selection;
        const char* shown;
        EDemoObjectId element;
    } cases[] = {{0, "Upper limit", demo::kAiHiLim}, {1, "Lower limit", demo::kAiLoLim}};
    // Each selection is written, its display text is checked, and the element is picked by the
    // selection value read back from the store: 0 gives the upper limit, 1 the lower.
    for (const auto& c : cases) {
        m_model.WriteVariableValue(i_ddmaTOnline, Def(demo::kAiLimitSelect), CDDCommonVariant(c.selection));
        EXPECT_EQ(std::string(Stored(demo::kAiLimitSelect)->getDisplayString()), c.shown);
        const std::unique_ptr<CDDObject> element = m_model.GetItemArrayElement(
            i_ddmaTOnline, *limits, static_cast<std::int32_t>(Stored(demo::kAiLimitSelect)->getcValue()->getLong()));
        ASSERT_NE(element, nullptr) << c.shown;
        EXPECT_EQ(element->getcDefinition()->getID(), c.element) << c.shown;
    }
}

class DemoSessionTraceTest : public CDemoDeviceTest<CTracingDemoDeviceModel> {};

TEST_F(DemoSessionTraceTest, SessionsTraceTheirArgumentsResultsAndExits)
{
    m_device.Image().Put(kSessionAiSlot, 28, kOutScale);
    // Earlier calls are cleared so only this sequence is searched.
    m_tracer.ClearCalls();
    const std::unique_ptr<CDDWriteAsOne> group = m_model.StartWriteAsOne(i_ddmaTOnline, Def(demo::kAiScalingGroup));
    // Entered with index 7, past the three items used elsewhere. The trace is expected to record
    // that index and a result of 0.
    m_model.EnterWriteAsOneObject(i_ddmaTOnline, *group, 7);
    m_model.ExitWriteAsOne(i_ddmaTOnline, Def(demo::kAiScalingGroup));

    std::vector<std::string> lines;
    for (const SRecordedCall& call : m_tracer.Calls())
        if (call.name == "TraceStack" || call.name == "ReleaseStack")
            lines.push_back(call.name + ":" + call.arguments.at(0));
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // Each line only has to appear somewhere in the trace; their order is not checked.
    for (const std::string& line : {std::string("TraceStack:") + TextArg("In: Access = 0"),
                                    std::string("TraceStack:") + TextArg("In: Index = 7"),
                                    std::string("TraceStack:") + TextArg("Out: result = 0"),
                                    std::string("ReleaseStack:") + TextArg("EnterWriteAsOneObject: Exit(1)"),
                                    std::string("ReleaseStack:") + TextArg("StartWriteAsOne: Exit(1)"),
                                    std::string("TraceStack:") + TextArg("Out: TRUE = 1"),
                                    std::string("ReleaseStack:") + TextArg("ExitWriteAsOne: Exit(1)")})
        EXPECT_TRUE(has(line)) << line;
}
