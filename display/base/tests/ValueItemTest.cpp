// The value item: the text and the lamp of an observed value by its data
// type, the enumerators it shows, writing a value, the width of the
// enumeration labels, and the language of its texts.
#include "display/base/LanguageText.h"
#include "display/base/LocaleSettings.h"
#include "display/base/ValueItem.h"
#include "platform/com/AutomationError.h"
#include "platform/com/SafeArray.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "testsupport/RecordingGuiModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

using display::CEnumList;
using display::CValueItem;
using guimodel::CTableGuiModel;
using guimodel::EGuiModelOperation;
using joinery::CScriptedSDKManager;
using plat::CVariant;

std::string Narrow(std::u16string_view text)
{
    std::string narrow;
    for (char16_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// Builds a zero-based VT_I4 SAFEARRAY vector of the values in their given order. For example, {4,
// 2} puts 4 at index 0 and 2 at index 1. SetValidEnumerations receives this as its valid list, and
// the order matters there.
CVariant ValidValues(const std::vector<LONG>& values)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
    // The index is a LONG because SafeArrayPutElement takes its index through a LONG pointer.
    for (LONG index = 0; index < static_cast<LONG>(values.size()); ++index) {
        LONG value = values[static_cast<std::size_t>(index)];
        SafeArrayPutElement(array, &index, &value);
    }
    return CVariant::Array(VT_I4, array);
}

// Wraps a LONG in a variant, which is the VT_I4 form the cases below treat as signed.
CVariant Signed(LONG value)
{
    return CVariant(value);
}

// gtest builds a fresh fixture for each test, so each test starts from its own empty recording
// model.
class ValueItemTest : public ::testing::Test {
protected:
    // Converts through IGuiModel, so the IUnknown handed to the items is the one reached through
    // the model's IGuiModel face.
    IUnknown* Model() const { return static_cast<IGuiModel*>(m_model.Get()); }

    // A value item of the data type with the format text, described by the
    // model as the variable "V".
    std::unique_ptr<CValueItem> Item(LONG dataType, std::u16string format = u"")
    {
        // The information, type and details of "V" are set before QueryItemInfo, because it reads
        // all three from the model. The access value 3 is what GetAccess later reports.
        m_model->SetItemInformation(u"V", {.kind = dataType, .access = 3});
        m_model->SetItemType(u"V", {.dataType = dataType, .itemSize = 4, .itemAttribute = 1, .text1 = u"",
                                    .text2 = u""});
        m_model->SetItemDetails(u"V", {.format = std::move(format), .text2 = u"", .value1 = 0, .text3 = u"",
                                       .formatFlag = 0});
        auto item = std::make_unique<CValueItem>();
        // The parameter type passed here is 1. The enumeration test shows that an enumeration's
        // type and data are still requested as 2.
        item->QueryItemInfo(u"V", 1, Model());
        return item;
    }

    // An enumeration item over the given rows (label, value), all valid.
    std::unique_ptr<CValueItem> EnumItem(LONG dataType, const guimodel::CVariantRows& rows)
    {
        // The rows are stored before Item runs, so QueryItemInfo loads them as the enumerators.
        m_model->SetItemData(u"V", rows);
        return Item(dataType);
    }

    plat::CComPtr<CRecordingGuiModel> m_model = plat::CreateComObject<CRecordingGuiModel>();
};

TEST_F(ValueItemTest, FormatValueWritesEachDataTypeInItsForm)
{
    const double infinity = std::numeric_limits<double>::infinity();
    struct SCase {
        const char* what;
        LONG dataType;
        const char16_t* format;
        CVariant value;
        const char16_t* text;
    };
    // Each row holds the case name, data type, format, value and expected text. A format with one
    // integer conversion is applied, with or without its %: "x" gives 0xff and "5d" pads to five
    // places. %s, %n or two conversions fall back to plain decimal. Unsigned types read the VT_I4
    // bits as unsigned, so -1 gives 2^32-1 = 4294967295. Doubles default to five decimals, so
    // 12.34 gives 12.34000. Type 42 shows one '*' per character.
    const SCase cases[] = {
        {"x", 3, u"x", Signed(255), u"0xff"},
        {"X", 3, u"X", Signed(255), u"0xFF"},
        {"a float format on an integer", 3, u"5.2f", Signed(255), u"255.00"},
        {"an unsigned type's VT_I4", 7, u"u", Signed(-1), u"4294967295"},
        {"u on type 24", 24, u"u", Signed(-2), u"4294967294"},
        {"a format with its %", 3, u"%d", Signed(42), u"42"},
        {"a width", 3, u"5d", Signed(42), u"   42"},
        {"a text format on an integer", 3, u"%s", Signed(42), u"42"},
        {"an unsafe format", 3, u"%n", Signed(42), u"42"},
        {"two conversions", 3, u"%d%d", Signed(42), u"42"},
        {"an empty format", 3, u"", Signed(-42), u"-42"},
        {"an integer given as a real", 4, u"d", CVariant(7.0), u"7"},
        {"float type", 1, u".2f", CVariant(2.5), u"2.50"},
        {"double type, default form", 2, u"", CVariant(12.34), u"12.34000"},
        {"+infinity", 2, u"", CVariant(infinity), u"INF"},
        {"-infinity", 36, u"", CVariant(-infinity), u"-INF"},
        {"NaN on an integer type", 3, u"x", CVariant(std::numeric_limits<double>::quiet_NaN()), u"NaN"},
        {"hidden text", 42, u"", CVariant(u"abc"), u"***"},
        {"a date of another VARIANT type", 20, u"", CVariant(u"abc "), u"abc (unhandled VT 8)"},
        {"a time that is no VT_UI8", 21, u"", Signed(5), u"5 (unhandled VT 3)"},
        {"a date", 20, u"", CVariant(ULONG{0x1F0C63}), u"12/31/1999"},
        {"another type", 26, u"", CVariant(u"text  "), u"text"},
    };
    for (const SCase& c : cases) {
        const std::unique_ptr<CValueItem> item = Item(c.dataType, c.format);
        // The text starts non-empty, so each case proves that FormatValue replaces the text rather
        // than appending to it.
        std::u16string text = u"before";
        EXPECT_EQ(item->FormatValue(text, c.value), S_OK) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST_F(ValueItemTest, AFailingConversionKeepsThePlainTextAndIsAnswered)
{
    const std::unique_ptr<CValueItem> unsignedItem = Item(8, u"u");
    std::u16string text;
    // On unsigned type 8, -1.0 overflows. The call still leaves the plain text "-1" and answers
    // DISP_E_OVERFLOW.
    EXPECT_EQ(unsignedItem->FormatValue(text, CVariant(-1.0)), DISP_E_OVERFLOW) << "-1.0 as unsigned";
    EXPECT_EQ(text, u"-1") << "the plain text";

    const std::unique_ptr<CValueItem> other = Item(26);
    // An array has no text form. The earlier "-1" is cleared to an empty text and the call answers
    // DISP_E_TYPEMISMATCH.
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 1);
    EXPECT_EQ(other->FormatValue(text, CVariant::Array(VT_I4, array)), DISP_E_TYPEMISMATCH) << "an array";
    EXPECT_EQ(text, u"") << "no text form";
}

TEST_F(ValueItemTest, DatesAreWrittenInTheModulesPictures)
{
    // The module's locale settings are shared by the whole process. They are saved here and
    // restored right after formatting, before any check, so the other tests keep the default date
    // picture.
    const display::CLocaleSettings saved = display::ModuleLocaleSettings();
    display::ModuleLocaleSettings().shortDateFormat = u"dd.MM.yyyy";
    const std::unique_ptr<CValueItem> item = Item(20);
    std::u16string text;
    item->FormatValue(text, CVariant(ULONG{0x1F0C63}));
    display::ModuleLocaleSettings() = saved;
    EXPECT_EQ(text, u"31.12.1999") << "the user's short date picture";
}

TEST_F(ValueItemTest, FormatDisplayValueShowsEnumerationLabels)
{
    // Three bit enumerators with values 1, 2 and 4. The first label carries blanks on both sides,
    // which shows how labels are trimmed or prefixed.
    const guimodel::CVariantRows bits = {{CVariant(u" A "), Signed(1)}, {CVariant(u"B"), Signed(2)},
                                         {CVariant(u"C"), Signed(4)}};
    struct SCase {
        const char* what;
        LONG dataType;
        CVariant value;
        const char16_t* text;
        HRESULT result;
    };
    // A plain enumeration shows its label behind one blank ("B" gives " B"). A bit enumeration
    // joins trimmed labels with " | ", so 5 = 1 + 4 gives "A | C". Bits with no enumerator are
    // dropped, so 10 = 8 + 2 gives "B". A value no enumerator matches, and bits 0, give an empty
    // text.
    const SCase cases[] = {
        {"an enumeration", 12, Signed(2), u" B", S_OK},
        {"a value no enumerator has", 14, Signed(3), u"", S_OK},
        {"bits 5", 16, Signed(5), u"A | C", S_OK},
        {"bits 0", 19, Signed(0), u"", S_OK},
        {"bits beyond the enumerators", 17, Signed(8 + 2), u"B", S_OK},
        {"an enumeration value that is no number", 12, CVariant(u"x"), u"", DISP_E_TYPEMISMATCH},
    };
    for (const SCase& c : cases) {
        const std::unique_ptr<CValueItem> item = EnumItem(c.dataType, bits);
        std::u16string text = u"before";
        EXPECT_EQ(item->FormatDisplayValue(text, c.value), c.result) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }

    const std::unique_ptr<CValueItem> item = EnumItem(16, bits);
    // Only 4 and 2 are valid. In 7 = 1 + 2 + 4 the 1 is dropped, and the labels follow the valid
    // list's order, 4 before 2.
    item->SetValidEnumerations(ValidValues({4, 2}), CEnumList::kValidValues);
    std::u16string text;
    item->FormatDisplayValue(text, Signed(7));
    EXPECT_EQ(text, u"C | B") << "only valid enumerators, in the valid list's order";

    const std::unique_ptr<CValueItem> hidden = Item(42);
    // One '*' per character: "secret" has six characters and gives six stars.
    hidden->FormatDisplayValue(text, CVariant(u"secret"));
    EXPECT_EQ(text, u"******") << "hidden text";
    const std::unique_ptr<CValueItem> number = Item(3, u"x");
    number->FormatDisplayValue(text, Signed(255));
    EXPECT_EQ(text, u"0xff") << "other types as FormatValue";
}

TEST_F(ValueItemTest, TheLampFollowsTheDataTypeAndTheValue)
{
    constexpr LONG kNone = -1;
    struct SCase {
        const char* what;
        LONG dataType;
        CVariant value;
        LONG modelLamp;
        LONG valueLamp;
    };
    // Reals give 13 whatever their value. Integers and enumerations give 12 for 0 and 14
    // otherwise. Text and dates give 14. A non-number leaves the lamp unset for integers. For
    // types 14 and 18 it gives 13 in both versions. For type 15 it gives 13 only in the model
    // item's version.
    const SCase cases[] = {
        {"float", 1, CVariant(0.0), 13, 13},
        {"double", 38, CVariant(1.0), 13, 13},
        {"integer 0", 3, Signed(0), 12, 12},
        {"integer 5", 9, Signed(5), 14, 14},
        {"integer no number", 24, CVariant(u"x"), kNone, kNone},
        {"enumeration 0", 12, Signed(0), 12, 12},
        {"enumeration 2", 13, Signed(2), 14, 14},
        {"enumeration no number", 15, CVariant(u"x"), 13, kNone},
        {"enumeration 14 no number", 14, CVariant(u"x"), 13, 13},
        {"bit enumeration no number", 18, CVariant(u"x"), 13, 13},
        {"bit enumeration 0", 16, Signed(0), 12, 12},
        {"text", 26, CVariant(u"x"), 14, 14},
        {"date", 20, CVariant(ULONG{0x1F0C63}), 14, 14},
    };
    for (const SCase& c : cases) {
        const std::unique_ptr<CValueItem> item = Item(c.dataType);
        // The lamp is preset to kNone, so a call that leaves it unchanged shows as kNone.
        LONG lamp = kNone;
        item->GetLedImage(lamp, c.value);
        EXPECT_EQ(lamp, c.valueLamp) << c.what << ": value item";
        lamp = kNone;
        // The qualified name calls the base CModelItem version without virtual dispatch, so each
        // case checks both the override and the base result it departs from.
        item->display::CModelItem::GetLedImage(lamp, c.value);
        EXPECT_EQ(lamp, c.modelLamp) << c.what << ": model item";
    }
}

TEST_F(ValueItemTest, EnumerationLabelsAreMeasuredOnlyAfterAChange)
{
    std::vector<std::u16string> measured;
    // Records every text it is asked to measure and answers 10 units per character.
    const display::CMeasureText measure = [&measured](std::u16string_view text) {
        measured.emplace_back(text);
        return static_cast<LONG>(10 * text.size());
    };
    guimodel::CVariantRows rows;
    for (LONG value = 0; value < 17; ++value)
        rows.push_back({CVariant(value == 5 ? u"Longest" : u"Abc"), Signed(value)});
    const std::unique_ptr<CValueItem> item = EnumItem(12, rows);

    LONG width = 0;
    // With 17 entries, more than 16, only the longest label is measured. " Longest" has 8
    // characters, so 80 x 23 / 20 = 92.
    EXPECT_EQ(item->GetEnumTextWidth(measure, width), 0) << "17 entries";
    EXPECT_EQ(width, 80 * 23 / 20) << "the longest label (\" Longest\") x 23 / 20";
    EXPECT_EQ(measured, std::vector<std::u16string>{u" Longest"}) << "only the longest is measured";
    measured.clear();
    // Without a change the stored 92 is returned and the callback is not called.
    EXPECT_EQ(item->GetEnumTextWidth(measure, width), 0) << "again";
    EXPECT_EQ(width, 92) << "the stored width";
    EXPECT_TRUE(measured.empty()) << "nothing measured without a change";

    // Setting a valid list counts as a change. With three valid entries each label is measured ("
    // Abc" is 40, " Longest" is 80), and the widest, 80, is taken without the 23/20 factor.
    item->SetValidEnumerations(ValidValues({1, 5, 2}), CEnumList::kValidValues);
    item->GetEnumTextWidth(measure, width);
    EXPECT_EQ(width, 80) << "up to 16 valid entries: the widest";
    EXPECT_EQ(measured.size(), 3u) << "each label measured";

    const std::unique_ptr<CValueItem> number = Item(3);
    width = 7;
    // The base version gives an item without enumerations the width 0, overwriting the preset 7.
    EXPECT_EQ(number->display::CModelItem::GetEnumTextWidth(measure, width), 0) << "the model item";
    EXPECT_EQ(width, 0) << "has no enumerations";
}

TEST_F(ValueItemTest, QueryItemInfoAsksForTheEnumerationsAsParameterType2)
{
    m_model->SetItemData(u"V", guimodel::CVariantRows{{CVariant(u"Off"), Signed(0)}, {CVariant(u"On"), Signed(1)}});
    // An enumeration type: its details are never requested, so the "ignored" format never reaches
    // the item.
    const std::unique_ptr<CValueItem> item = Item(13, u"ignored");
    EXPECT_EQ(item->GetAccess(), 3) << "the access";
    EXPECT_EQ(item->GetEnumList().Count(), 2) << "the enumerators are loaded";
    std::u16string text;
    // The label of entry 1 comes back as " On", with the same leading blank as in
    // FormatDisplayValue.
    EXPECT_EQ(item->GetEnumText(1, text), 0) << "a label";
    EXPECT_EQ(text, u" On") << "a label";
    // Last returns the most recent recorded call of that member.
    EXPECT_EQ(m_model->Recorder().Last("GetItemType")->Text(), "GetItemType(V, 2)") << "type as parameter type 2";
    EXPECT_EQ(m_model->Recorder().Last("GetItemData")->Text(), "GetItemData(V, 2)") << "data as parameter type 2";
    EXPECT_FALSE(m_model->Recorder().Last("GetItemDetails")) << "no details for an enumeration";
    EXPECT_EQ(item->GetDetailText().format, u"") << "no format";

    const std::unique_ptr<CValueItem> number = Item(3, u"x");
    EXPECT_EQ(m_model->Recorder().Last("GetItemDetails")->Text(), "GetItemDetails(V, 1)") << "details as given";
    EXPECT_EQ(number->GetDetailText().format, u"x") << "the format";

    CValueItem unknown;
    // An unknown name answers S_FALSE, the result of the last model query.
    EXPECT_EQ(unknown.QueryItemInfo(u"UNKNOWN", 1, Model()), S_FALSE) << "the last query's result";
    EXPECT_EQ(unknown.QueryItemInfo(u"V", 1, nullptr), 1) << "no model";
    m_model->AnswerWith(EGuiModelOperation::ItemInformation, E_FAIL);
    // A failing HRESULT from the model is thrown as EAutomationError rather than returned.
    EXPECT_THROW(unknown.QueryItemInfo(u"V", 1, Model()), plat::EAutomationError) << "a failing model";

    // AnswerWith persists, so it is set back to S_OK before the next Item call queries the model.
    m_model->AnswerWith(EGuiModelOperation::ItemInformation, S_OK);
    // A scalar where the rows are expected: the item loads zero enumerators and raises no error.
    m_model->SetItemData(u"V", CVariant(5));
    const std::unique_ptr<CValueItem> badData = Item(12);
    EXPECT_EQ(badData->GetEnumList().Count(), 0) << "item data of another shape loads nothing";
}

TEST_F(ValueItemTest, WritesStoreTheValueAndQueueIt)
{
    const plat::CComPtr<CScriptedSDKManager> manager = plat::CreateComObject<CScriptedSDKManager>();
    const plat::CComPtr<joinery::CRecordingObserverCallback> callback =
        plat::CreateComObject<joinery::CRecordingObserverCallback>();
    const plat::CComPtr<joinery::CRecordingAsyncStatus> status =
        plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    manager->AddVariable(u"V", 7);
    // Enters the item's menu object. The observer, object text and processing face are set first,
    // then EnterMenuObject is called.
    auto enter = [&](CValueItem& item) {
        item.ConnectObserver(u"V", manager.Get(), callback.Get(), 0);
        item.SetObjectText(CScriptedSDKManager::MakeObjectID(1, 900).Get(), u"Menu", 0);
        item.SetDDProcessing(static_cast<ISDKDDProcessing*>(manager.Get()));
        item.EnterMenuObject(0);
    };
    IUnknown* sink = static_cast<ISDKAsyncStatus*>(status.Get());

    const std::unique_ptr<CValueItem> text = Item(26);
    // Before any menu object is entered, a write answers 1 and queues nothing. That is why only
    // the six later writes appear below.
    EXPECT_EQ(text->WriteText(u"abc", 0, sink), 1) << "no menu object entered";
    enter(*text);
    EXPECT_EQ(text->WriteText(u"abc", 0, sink), 0) << "text";
    EXPECT_EQ(text->WriteInteger(-5, 0, sink), 0) << "integer";
    // 4000000000 exceeds the LONG range, and the queued VT_UI4 keeps it whole.
    EXPECT_EQ(text->WriteUnsigned(4000000000u, 0, sink), 0) << "unsigned";
    EXPECT_EQ(text->WriteDouble(0.25, 0, sink), 0) << "double";
    const std::unique_ptr<CValueItem> real = Item(2);
    enter(*real);
    // A number text on type 2 is read in the user's format: the blanks and the group separator are
    // dropped, giving 1234.5.
    EXPECT_EQ(real->WriteText(u" 1,234.5 ", 0, sink), 0) << "a number text on type 2";
    EXPECT_EQ(real->WriteText(u"", 0, sink), 0) << "an empty text on type 2";

    std::vector<CVariant> written;
    // Collects, in call order, the value of each ExecuteMenuObject call the manager recorded.
    for (const joinery::SProcessingCall& call : manager->Calls()) {
        if (call.member == "ExecuteMenuObject")
            written.push_back(call.value);
    }
    ASSERT_EQ(written.size(), 6u) << "six writes queued";
    EXPECT_EQ(written[0].vt, VT_BSTR) << "text";
    EXPECT_EQ(plat::BstrView(written[0].bstrVal), u"abc") << "text";
    // Type and value are checked in one comparison. VT_I4 is 3, so the expected value is 3 x 100 -
    // 5 = 295.
    EXPECT_EQ(written[1].vt * 100 + written[1].lVal, VT_I4 * 100 - 5) << "integer";
    EXPECT_EQ(written[2].vt, VT_UI4) << "unsigned";
    EXPECT_EQ(written[2].ulVal, 4000000000u) << "unsigned";
    EXPECT_EQ(written[3].vt, VT_R8) << "double";
    EXPECT_EQ(written[3].dblVal, 0.25) << "double";
    EXPECT_EQ(written[4].vt, VT_R8) << "a number text on type 2";
    EXPECT_EQ(written[4].dblVal, 1234.5) << "read in the user's format";
    EXPECT_EQ(written[5].dblVal, 0.0) << "an empty text reads as 0";
}

TEST_F(ValueItemTest, TheLanguageComesFromTheModelWithEnglishFirst)
{
    CValueItem item;
    // Before any language has been read, the "en" part is chosen.
    EXPECT_EQ(item.LocalizeText(u"Text|de|Deutsch|en|English"), u"English") << "before any language";
    m_model->SetLanguage(u"de");
    EXPECT_EQ(item.ReadLanguage(Model()), S_OK) << "read";
    EXPECT_EQ(item.GetLanguage(), u"de") << "the model's";
    EXPECT_EQ(item.LocalizeText(u"Text|de|Deutsch|en|English"), u"Deutsch") << "localised";

    m_model->SetLanguage(u"");
    item.ReadLanguage(Model());
    // An empty answer is stored as it is, yet it still selects English.
    EXPECT_EQ(item.GetLanguage(), u"") << "an empty answer is kept";
    EXPECT_EQ(item.LocalizeText(u"Text|de|Deutsch|en|English"), u"English") << "and selects English";

    m_model->SetLanguage(u"fr");
    // A null model answers 1 without asking the model and sets the language to "en", replacing the
    // earlier empty one.
    EXPECT_EQ(item.ReadLanguage(nullptr), 1) << "no model";
    EXPECT_EQ(item.GetLanguage(), u"en") << "English without a model";
    m_model->AnswerWith(EGuiModelOperation::Language, E_FAIL);
    // A failing model throws, and the language is still reset to "en".
    EXPECT_THROW(item.ReadLanguage(Model()), plat::EAutomationError) << "a failing model";
    EXPECT_EQ(item.GetLanguage(), u"en") << "English after a failure";
    m_model->AnswerWith(EGuiModelOperation::Language, S_FALSE);
    // S_FALSE is returned as it is, and the language falls back to "en".
    EXPECT_EQ(item.ReadLanguage(Model()), S_FALSE) << "S_FALSE";
    EXPECT_EQ(item.GetLanguage(), u"en") << "only S_OK gives a language";
}

TEST(LanguageTextTest, ThePartOfTheLanguageElseEnglishElseTheFirst)
{
    struct SCase {
        const char16_t* text;
        const char16_t* language;
        const char16_t* selected;
    };
    const SCase cases[] = {
        {u"Text|de|Deutsch|en|English", u"fr", u"English"},
        {u"Text|de|Deutsch|en|English", u"de", u"Deutsch"},
        {u"Text|de|Deutsch|en|English", u"", u"English"},
        {u"Text|de|Deutsch|en|English", u"DE", u"English"},
        {u"Only|de|Deutsch", u"fr", u"Only"},
        {u"No bar at all", u"de", u"No bar at all"},
        {u"Text|de|", u"de", u""},
        {u"|de|Deutsch", u"fr", u""},
        {u"", u"de", u""},
        {u"Gr\u00FC\u00DFe|en|Hello", u"de", u"Hello"},
        {u"Default|ru|\u00CC\u00E8\u00F0|en|Peace", u"ru", u"\u041C\u0438\u0440"},
        {u"Default|ru|abc \u00C0", u"ru", u"abc \u0410"},
        {u"\u00C0 \u0410|de|x", u"ru", u"\u0410 \u0410"},
        {u"\u00C0|ru|x", u"de", u"\u00C0"},
    };
    for (const SCase& c : cases) {
        // Narrow keeps the failure messages readable even where the texts hold non-ASCII
        // characters.
        EXPECT_EQ(display::SelectLanguageText(c.text, c.language), c.selected)
            << Narrow(c.text) << " for " << Narrow(c.language);
    }
}

TEST_F(ValueItemTest, TheLabelReferenceListKeepsTheFirstLabelOfAKey)
{
    // labelReference is set, so QueryLabelRefList has a reference to read once QueryItemTexts has
    // run.
    m_model->SetItemTexts(u"V", {.text1 = u"", .text2 = u"", .labelReference = 1, .text3 = u"", .text4 = u"",
                                 .text5 = u""});
    // Each row is a key, a label and a tool tip. One row has an empty key, and later rows repeat
    // k1 and k2 to show how duplicates merge.
    m_model->SetItemList(u"V", std::vector<guimodel::SItemListRow>{{u"k1", u"First", u"tip 1"},
                                                                   {u"", u"no key", u"skipped"},
                                                                   {u"k2", u"Second", u""},
                                                                   {u"k1", u"", u"tip 2"},
                                                                   {u"k2", u"Replaced", u""}});
    CValueItem item;
    display::CLabelRefList list{{u"old", {.label = u"Old", .tooltip = u""}}};
    // QueryItemTexts has not run yet, so there is no label reference and the call answers 1
    // without touching the list.
    EXPECT_EQ(item.QueryLabelRefList(u"V", Model(), list), 1) << "no label reference yet";
    EXPECT_EQ(list.size(), 1u) << "left alone";

    item.QueryItemTexts(u"V", u"", u"", 1, Model());
    // A successful read replaces the list's contents, so the "old" entry is gone and the row with
    // an empty key is skipped.
    EXPECT_EQ(item.QueryLabelRefList(u"V", Model(), list), S_OK) << "read";
    ASSERT_EQ(list.size(), 2u) << "k1 and k2";
    EXPECT_EQ(list[u"k1"].label, u"First") << "an empty label keeps the first";
    EXPECT_EQ(list[u"k1"].tooltip, u"tip 2") << "a non-empty tool tip replaces";
    EXPECT_EQ(list[u"k2"].label, u"Replaced") << "a non-empty label replaces";

    EXPECT_EQ(item.QueryLabelRefList(u"UNKNOWN", Model(), list), S_FALSE) << "an unknown name";
    EXPECT_EQ(list.size(), 2u) << "S_FALSE leaves the list";
    // A list of another shape still answers S_OK and empties the list.
    m_model->SetItemList(u"V", CVariant(5));
    EXPECT_EQ(item.QueryLabelRefList(u"V", Model(), list), S_OK) << "another shape";
    EXPECT_TRUE(list.empty()) << "emptied";
    m_model->AnswerWith(EGuiModelOperation::ItemList, E_FAIL);
    EXPECT_THROW(item.QueryLabelRefList(u"V", Model(), list), plat::EAutomationError) << "a failing model";
    // A null model answers 1 before asking the model, even while the model is set to fail.
    EXPECT_EQ(item.QueryLabelRefList(u"V", nullptr, list), 1) << "no model";
}

} // namespace
