// The main display item: what the GUI model says of the variable, the menu
// objects and description processing that writing needs, and the editing
// path through the SDK manager.
#include "display/base/ModelItem.h"
#include "platform/com/AutomationError.h"
#include "platform/com/SafeArray.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/ui/Windowing.h"
#include "testsupport/RecordingGuiModel.h"

#include <gtest/gtest.h>

namespace {

using display::CModelItem;
using guimodel::EGuiModelOperation;
using joinery::CScriptedSDKManager;

// Strings of the test program's string table (resources/strings.txt).
constexpr WORD kMenuTextString = 2001;

// Each test gets a fresh recording model, scripted manager and callback. SetUp gives the model
// answers for "TEMP" only, so any other name has no answers unless a test adds them.
class ModelItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The values let each check tell which field a getter read: the empty text2 shows how an
        // empty text is stored, labelReference 5 shows that any non-zero value sets the flag, and
        // type values 4, 8 and 1 combine to 481 further down.
        m_model->SetItemTexts(u"TEMP", {.text1 = u"Temperature", .text2 = u"", .labelReference = 5,
                                        .text3 = u"three", .text4 = u"four", .text5 = u"five"});
        m_model->SetItemType(u"TEMP", {.dataType = 4, .itemSize = 8, .itemAttribute = 1, .text1 = u"t1",
                                       .text2 = u"t2"});
        m_model->SetItemDetails(u"TEMP", {.format = u".2f", .text2 = u"d2", .value1 = 9, .text3 = u"d3",
                                          .formatFlag = 1});
        // The 7 is the item identity the manager hands back; the menu test finds it as the last
        // digit of 9007.
        m_manager->AddVariable(u"TEMP", 7);
    }

    // Casting through IGuiModel first gives one unambiguous IUnknown pointer for an object that
    // implements several interfaces.
    IUnknown* Model() const { return static_cast<IGuiModel*>(m_model.Get()); }
    // Attaches the item to the manager for "TEMP" with the recording callback; EnterMenuObject
    // answers 1 until this has run.
    void Connect() { m_item.ConnectObserver(u"TEMP", m_manager.Get(), m_callback.Get(), 0); }

    plat::CComPtr<CRecordingGuiModel> m_model = plat::CreateComObject<CRecordingGuiModel>();
    plat::CComPtr<CScriptedSDKManager> m_manager = plat::CreateComObject<CScriptedSDKManager>();
    plat::CComPtr<joinery::CRecordingObserverCallback> m_callback =
        plat::CreateComObject<joinery::CRecordingObserverCallback>();
    // Declared last, so it is destroyed first, before the COM objects it was handed.
    CModelItem m_item;
};

// QueryItemTexts stores the six answered texts and keeps the three names it was given; the
// recorded call shows the model receives those arguments unchanged.
TEST_F(ModelItemTest, TheItemTextsAndNamesComeFromTheModel)
{
    EXPECT_EQ(m_item.QueryItemTexts(u"TEMP", u"n2", u"n3", 2, Model()), S_OK);
    EXPECT_EQ(m_item.GetItemText1(), u"Temperature") << "text 1";
    EXPECT_EQ(m_item.GetItemText2(), u"") << "a null text is stored empty";
    EXPECT_EQ(m_item.GetItemText3() + m_item.GetItemText4() + m_item.GetItemText5(), u"threefourfive")
        << "texts 3 to 5";
    // labelReference was 5 in SetUp, and the item keeps only whether it was non-zero.
    EXPECT_TRUE(m_item.HasLabelReference()) << "any non-zero third result";
    EXPECT_EQ(m_item.GetVariableName() + m_item.GetName2() + m_item.GetName3(), u"TEMPn2n3") << "the names";
    EXPECT_EQ(m_model->Recorder().Last("GetItemTexts")->Text(), "GetItemTexts(TEMP, n2, n3, 2)") << "the call";
}

// A missing model interface answers 1 without touching stored values, while a model that fails
// throws and also leaves the stored values as they were.
TEST_F(ModelItemTest, AQueryWithoutTheModelInterfaceOrAFailingModelChangesNothing)
{
    ASSERT_EQ(m_item.QueryItemTexts(u"TEMP", u"", u"", 2, Model()), S_OK);
    ASSERT_EQ(m_item.QueryItemType(u"TEMP", 2, Model()), S_OK);

    // A manager is a live COM object that lacks the model interface, so these queries fail at the
    // interface lookup and not at a model call.
    const plat::CComPtr<CScriptedSDKManager> notAModel = plat::CreateComObject<CScriptedSDKManager>();
    IUnknown* other = static_cast<ISDKManager*>(notAModel.Get());
    EXPECT_EQ(m_item.QueryItemTexts(u"X", u"", u"", 2, other), 1) << "texts without the interface";
    EXPECT_EQ(m_item.QueryItemType(u"X", 2, nullptr), 1) << "type without a model";
    EXPECT_EQ(m_item.QueryItemDetails(u"X", 2, other), 1) << "details without the interface";
    EXPECT_EQ(m_item.QueryItemData(u"X", 2, other), 1) << "data without the interface";

    // The model's answer changes first: had the failing call stored anything, text 1 would read
    // "changed" instead of "Temperature".
    m_model->SetItemTexts(u"TEMP", {.text1 = u"changed", .text2 = u"", .labelReference = 0, .text3 = u"",
                                    .text4 = u"", .text5 = u""});
    // Both failure codes surface as EAutomationError exceptions rather than as return values.
    m_model->AnswerWith(EGuiModelOperation::ItemTexts, E_FAIL);
    m_model->AnswerWith(EGuiModelOperation::ItemType, E_UNEXPECTED);
    EXPECT_THROW(m_item.QueryItemTexts(u"TEMP", u"", u"", 2, Model()), plat::EAutomationError) << "texts";
    EXPECT_THROW(m_item.QueryItemType(u"TEMP", 2, Model()), plat::EAutomationError) << "type";
    EXPECT_EQ(m_item.GetItemText1(), u"Temperature") << "nothing stored from a failing call";
    EXPECT_TRUE(m_item.HasLabelReference()) << "the flag is kept";
    EXPECT_EQ(m_item.GetDataType(), 4) << "the type is kept";
}

TEST_F(ModelItemTest, TypeDetailsAndDataAreStoredAsTheModelAnswersThem)
{
    EXPECT_EQ(m_item.QueryItemType(u"TEMP", 2, Model()), S_OK) << "type";
    // Packs the three fields into one number: 4 * 100 + 8 * 10 + 1 = 481, as set in SetUp.
    EXPECT_EQ(m_item.GetDataType() * 100 + m_item.GetItemSize() * 10 + m_item.GetItemAttribute(), 481)
        << "data type, size, attribute";
    EXPECT_EQ(m_item.GetTypeText1() + m_item.GetTypeText2(), u"t1t2") << "type texts";

    EXPECT_EQ(m_item.QueryItemDetails(u"TEMP", 2, Model()), S_OK) << "details";
    const display::SDetailText detail = m_item.GetDetailText();
    EXPECT_EQ(detail.format, u".2f") << "format text";
    EXPECT_EQ(detail.formatFlag, 1) << "format flag";
    EXPECT_EQ(m_item.GetDetailText2() + m_item.GetDetailText3(), u"d2d3") << "detail texts";
    EXPECT_EQ(m_item.GetDetailValue1(), 9) << "detail value";
    std::u16string text;
    // FormatFloat takes the ".2f" format and flag 1 stored by QueryItemDetails, so 2.5 becomes
    // "2.50".
    m_item.FormatFloat(plat::CVariant(2.5), text);
    EXPECT_EQ(text, u"2.50") << "the float formatting uses the item's format";

    EXPECT_EQ(m_item.GetHelpData().kind, 1) << "help kind at start";
    // For a name the model does not know, the query returns S_FALSE yet still overwrites the
    // stored type, here with 0.
    EXPECT_EQ(m_item.QueryItemType(u"UNKNOWN", 2, Model()), S_FALSE) << "an unknown item";
    EXPECT_EQ(m_item.GetDataType(), 0) << "what the model answered is stored";
}

// Only a VT_ARRAY | VT_VARIANT answer is kept; any other answer, such as the number 42, leaves the
// item data VT_EMPTY.
TEST_F(ModelItemTest, ItemDataIsKeptOnlyAsATwoDimensionalArray)
{
    m_model->SetItemData(u"TEMP", guimodel::CVariantRows{{plat::CVariant(u"Red"), plat::CVariant(1)}});
    EXPECT_EQ(m_item.QueryItemData(u"TEMP", 2, Model()), S_OK) << "a table";
    plat::CVariant data = m_item.GetItemData();
    ASSERT_EQ(data.vt, VT_ARRAY | VT_VARIANT) << "kept";
    // Index (0, 0) is the first cell of the first row, "Red".
    const LONG indices[2] = {0, 0};
    plat::CVariant element;
    SafeArrayGetElement(data.parray, indices, &element);
    EXPECT_EQ(plat::BstrView(element.bstrVal), u"Red") << "element (0, 0)";

    m_model->SetItemData(u"TEMP", plat::CVariant(42));
    EXPECT_EQ(m_item.QueryItemData(u"TEMP", 2, Model()), S_OK) << "a number";
    EXPECT_EQ(m_item.GetItemData().vt, VT_EMPTY) << "an answer of the wrong type is stored empty";
}

// SetObjectText accepts row indices 0 and 1; index 2 answers 1 and stores nothing. A null object
// still stores the text but answers 1.
TEST_F(ModelItemTest, ObjectTextsAndTheDescriptionProcessingAreKeptPerRow)
{
    const plat::CComPtr<ISDKDDObjectID> menu = CScriptedSDKManager::MakeObjectID(1, 900);
    EXPECT_EQ(m_item.SetObjectText(menu.Get(), u"Main", 2), 1) << "index 2";
    EXPECT_EQ(m_item.GetObjectText(), u"") << "index 2 changes nothing";
    EXPECT_EQ(m_item.SetObjectText(nullptr, u"Main", 0), 1) << "no menu object";
    EXPECT_EQ(m_item.GetObjectText(), u"Main") << "the text is kept";
    // MAKEINTRESOURCEW passes a string-table id in place of a text; the item loads that string
    // from the program's resources.
    EXPECT_EQ(m_item.SetObjectText(menu.Get(), MAKEINTRESOURCEW(kMenuTextString), 1), 0) << "row 1";
    EXPECT_EQ(m_item.GetObjectText(), u"Device menu") << "a string of the deliverable's table";

    // The recording model lacks ISDKDDProcessing, so the item answers 1; the manager has the
    // interface and gets 0; nullptr releases the held pointer and answers 1.
    IUnknown* notProcessing = static_cast<IGuiModel*>(m_model.Get());
    EXPECT_EQ(m_item.SetDDProcessing(notProcessing), 1) << "an object without the interface";
    EXPECT_EQ(m_item.SetDDProcessing(static_cast<ISDKDDProcessing*>(m_manager.Get())), 0) << "the manager's";
    EXPECT_EQ(m_item.SetDDProcessing(nullptr), 1) << "released";
}

// EnterMenuObject needs a connection, a menu object in the row and description processing. Enter
// and Exit each succeed once, and Execute succeeds only while entered.
TEST_F(ModelItemTest, AMenuObjectIsEnteredOnceExecutedAndExited)
{
    const plat::CComPtr<ISDKDDObjectID> menu = CScriptedSDKManager::MakeObjectID(1, 900);
    const plat::CComPtr<joinery::CRecordingAsyncStatus> status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    EXPECT_EQ(m_item.EnterMenuObject(0), 1) << "nothing set up";
    Connect();
    m_item.SetObjectText(menu.Get(), u"Main", 0);
    EXPECT_EQ(m_item.EnterMenuObject(0), 1) << "no description processing";
    m_item.SetDDProcessing(static_cast<ISDKDDProcessing*>(m_manager.Get()));
    EXPECT_EQ(m_item.ExecuteMenuObject(plat::CVariant(3), 0, status.Get()), 1) << "not entered";
    // Row 1 never received an object, so it has no identity to enter with.
    EXPECT_EQ(m_item.EnterMenuObject(1), 1) << "row 1 has no identity";

    EXPECT_EQ(m_item.EnterMenuObject(0), 0) << "enter";
    // A second Enter while already entered answers 1 and sends no call, as the call list below
    // shows.
    EXPECT_EQ(m_item.EnterMenuObject(0), 1) << "entered already";
    EXPECT_EQ(m_item.ExecuteMenuObject(plat::CVariant(3), 0, static_cast<ISDKAsyncStatus*>(status.Get())), 0)
        << "execute";
    EXPECT_EQ(m_item.ExitMenuObject(0), 0) << "exit";
    EXPECT_EQ(m_item.ExitMenuObject(0), 1) << "exited already";
    // The manager saw exactly one call of each kind, so none of the refused calls reached it.
    EXPECT_EQ(m_manager->CallNames(),
              (std::vector<std::string>{"EnterMenuObject", "ExecuteMenuObject", "ExitMenuObject"}))
        << "each once";
    const joinery::SProcessingCall& enter = m_manager->Calls()[0];
    // 9007 is menu id 900 times 10 plus item id 7: the object made by MakeObjectID(1, 900), then
    // the variable id from SetUp.
    EXPECT_EQ(enter.menuId * 10 + enter.itemId, 9007) << "menu object, then the variable";
    EXPECT_EQ(enter.status.Get(), nullptr) << "no status sink for Enter";
    EXPECT_EQ(m_manager->Calls()[1].value.lVal, 3) << "the value written";
    // CompleteExecute finishes the pending write; the status object passed to Execute then
    // receives the single status 5.
    EXPECT_TRUE(m_manager->CompleteExecute(true)) << "answered";
    EXPECT_EQ(status->Statuses(), std::vector<LONG>{5}) << "the control's sink hears the outcome";
}

// DisconnectObservers exits an entered menu object before it releases the identities, then
// detaches the observer sinks from the manager.
TEST_F(ModelItemTest, DisconnectingExitsAnEnteredMenuObjectFirst)
{
    Connect();
    m_item.SetObjectText(CScriptedSDKManager::MakeObjectID(1, 900).Get(), u"Main", 0);
    m_item.SetDDProcessing(static_cast<ISDKDDProcessing*>(m_manager.Get()));
    m_item.EnterMenuObject(0);
    EXPECT_EQ(m_item.DisconnectObservers(), 0) << "disconnect";
    EXPECT_EQ(m_manager->CallNames(), (std::vector<std::string>{"EnterMenuObject", "ExitMenuObject"}))
        << "exited before the identities go";
    EXPECT_EQ(m_manager->AttachedSinks(u"TEMP", joinery::kOfflineAccess, joinery::kObserveValue), 0u) << "detached";
    // With the connection gone, entering fails again as it did before Connect.
    EXPECT_EQ(m_item.EnterMenuObject(0), 1) << "nothing left to enter with";
}

// StripIndexSuffix removes "_" plus digits only when at least one digit follows the underscore and
// some text comes before it. "TEMP_" and "_12" stay as they are, and "A__7" loses only "_7".
TEST(ModelItemSuffixTest, AFinalUnderscoreWithDigitsIsStripped)
{
    struct SCase {
        const char16_t* text;
        const char16_t* stripped;
    };
    const SCase cases[] = {
        {u"TEMP_12", u"TEMP"}, {u"TEMP_", u"TEMP_"}, {u"_12", u"_12"}, {u"TEMP12", u"TEMP12"},
        {u"12", u"12"},        {u"A_1", u"A"},       {u"", u""},       {u"A__7", u"A_"},
    };
    for (const SCase& c : cases) {
        const std::u16string text = c.text;
        // The narrowing copy serves only the failure message; these texts are ASCII.
        EXPECT_EQ(CModelItem::StripIndexSuffix(text), c.stripped) << std::string(text.begin(), text.end());
    }
}

} // namespace
