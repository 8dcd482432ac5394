// The table model answers every operation in the shapes its callers rely
// on: texts always for the text lookups, S_FALSE for unknown items, arrays
// of VARIANTs of one or two dimensions, and any scripted result.
#include "platform/com/SafeArray.h"
#include "platform/joinery/testing/DispatchCall.h"
#include "platform/outside/guimodel/TableGuiModel.h"

#include <gtest/gtest.h>

namespace {

using guimodel::CTableGuiModel;
using guimodel::EGuiModelOperation;

// Copies the returned BSTR, frees it and nulls the variable. The same BSTR can then go straight
// into the next call, and the next check does not see a stale text.
std::u16string Take(BSTR& text)
{
    std::u16string result(plat::BstrView(text));
    SysFreeString(text);
    text = nullptr;
    return result;
}

struct SShape {
    UINT dimensions = 0;
    LONG rows = 0;
    LONG columns = 0;
};

// Reports the dimension count and sizes of a VARIANT array, taking rows as dimension 1 and columns
// as dimension 2. Anything other than VT_ARRAY | VT_VARIANT yields all zeros, so a wrong result
// type fails the shape checks.
SShape ShapeOf(const VARIANT& value)
{
    if (value.vt != (VT_ARRAY | VT_VARIANT) || !value.parray)
        return {};
    SShape shape{.dimensions = SafeArrayGetDim(value.parray)};
    // Starting at -1 means a failed bound query gives 0 rows rather than garbage.
    LONG upper = -1;
    SafeArrayGetUBound(value.parray, 1, &upper);
    // Sizes are upper bound plus one, which holds because the model's arrays start at index 0. A
    // one-dimensional array leaves columns at 0.
    shape.rows = upper + 1;
    if (shape.dimensions == 2) {
        SafeArrayGetUBound(value.parray, 2, &upper);
        shape.columns = upper + 1;
    }
    return shape;
}

std::u16string ElementText(const VARIANT& table, LONG row, LONG column)
{
    const LONG indices[2] = {row, column};
    // CVariant owns the element copy that SafeArrayGetElement writes and clears it on exit.
    plat::CVariant element;
    if (FAILED(SafeArrayGetElement(table.parray, indices, &element)) || element.vt != VT_BSTR)
        return u"<none>";
    return std::u16string(plat::BstrView(element.bstrVal));
}

class TableGuiModelTest : public ::testing::Test {
protected:
    // Each test gets a fresh model, so data set in one test never leaks into another. m_name
    // matches the "TEMP" item the tests register.
    plat::CComPtr<CTableGuiModel> m_model = plat::CreateComObject<CTableGuiModel>();
    plat::CBstr m_name{u"TEMP"};
};

TEST_F(TableGuiModelTest, TextLookupsAnswerAnEmptyTextWhereNothingIsSet)
{
    m_model->SetLanguage(u"de");
    m_model->SetSetting(u"Module", u"SwitchOffDeviceHelp", u"TRUE");
    m_model->SetText(u"toolInfoPressEnter", u"Press Enter");
    m_model->SetLabel(u"lblUnit", u"Unit");
    BSTR text = nullptr;

    EXPECT_EQ(m_model->GetLanguage(&text), S_OK) << "language";
    EXPECT_EQ(Take(text), u"de") << "language";
    EXPECT_EQ(m_model->GetSetting(plat::CBstr(u"Module").Get(), plat::CBstr(u"SwitchOffDeviceHelp").Get(), &text),
              S_OK)
        << "setting";
    EXPECT_EQ(Take(text), u"TRUE") << "setting";
    EXPECT_EQ(m_model->GetTextByKey(plat::CBstr(u"toolInfoPressEnter").Get(), &text), S_OK) << "text";
    EXPECT_EQ(Take(text), u"Press Enter") << "text";
    EXPECT_EQ(m_model->GetLabelByKey(plat::CBstr(u"lblUnit").Get(), &text), S_OK) << "label";
    EXPECT_EQ(Take(text), u"Unit") << "label";

    // The key exists only under "Module", so a lookup under "Other" finds nothing. It still
    // succeeds, with an empty text.
    EXPECT_EQ(m_model->GetSetting(plat::CBstr(u"Other").Get(), plat::CBstr(u"SwitchOffDeviceHelp").Get(), &text),
              S_OK)
        << "setting of another section";
    ASSERT_NE(text, nullptr) << "an empty text, not null";
    EXPECT_EQ(Take(text), u"") << "setting of another section";
    EXPECT_EQ(m_model->GetTextByKey(plat::CBstr(u"missing").Get(), &text), S_OK) << "unknown text key";
    EXPECT_EQ(Take(text), u"") << "unknown text key";
}

TEST_F(TableGuiModelTest, ItemQueriesAnswerTheirTablesAndSFalseForAnUnknownName)
{
    m_model->SetItemTexts(u"TEMP", {.text1 = u"Temperature", .text2 = u"", .labelReference = 5, .text3 = u"t3",
                                    .text4 = u"", .text5 = u"t5"});
    m_model->SetItemType(u"TEMP", {.dataType = 4, .itemSize = 4, .itemAttribute = 1, .text1 = u"a", .text2 = u"b"});
    m_model->SetItemDetails(u"TEMP",
                            {.format = u".2f", .text2 = u"d2", .value1 = 9, .text3 = u"d3", .formatFlag = 1});
    m_model->SetItemInformation(u"TEMP", {.kind = 4, .access = 2});
    BSTR t1 = nullptr, t2 = nullptr, t3 = nullptr, t4 = nullptr, t5 = nullptr;
    LONG n1 = -1, n2 = -1, n3 = -1;

    // t4 is not checked afterwards because text4 was set empty.
    EXPECT_EQ(m_model->GetItemTexts(m_name.Get(), nullptr, nullptr, 2, &t1, &t2, &n1, &t3, &t4, &t5), S_OK);
    EXPECT_EQ(Take(t1), u"Temperature") << "text 1";
    // Unlike the text lookups, which give an empty but non-null text, an item query returns null
    // for an empty text.
    EXPECT_EQ(t2, nullptr) << "an empty text of a known item is null";
    EXPECT_EQ(n1, 5) << "label reference";
    EXPECT_EQ(Take(t3), u"t3") << "text 3";
    EXPECT_EQ(Take(t5), u"t5") << "text 5";

    EXPECT_EQ(m_model->GetItemType(m_name.Get(), 2, &n1, &n2, &n3, &t1, &t2), S_OK) << "type";
    // The expected values are dataType 4, itemSize 4 and itemAttribute 1, in that order.
    EXPECT_EQ((std::vector<LONG>{n1, n2, n3}), (std::vector<LONG>{4, 4, 1})) << "type numbers";
    EXPECT_EQ(Take(t1) + Take(t2), u"ab") << "type texts";

    EXPECT_EQ(m_model->GetItemDetails(m_name.Get(), 2, &t1, &t2, &n1, &t3, &n2), S_OK) << "details";
    EXPECT_EQ(Take(t1), u".2f") << "format";
    EXPECT_EQ(Take(t2) + Take(t3), u"d2d3") << "detail texts";
    EXPECT_EQ(n1, 9) << "detail value";
    EXPECT_EQ(n2, 1) << "format flag";

    EXPECT_EQ(m_model->GetItemInformation(m_name.Get(), 2, &n1, &n2), S_OK) << "information";
    // Packs two numbers into one check: kind 4 and access 2 give 4 * 10 + 2 = 42.
    EXPECT_EQ(n1 * 10 + n2, 42) << "kind and access";

    const plat::CBstr unknown(u"NONE");
    EXPECT_EQ(m_model->GetItemTexts(unknown.Get(), nullptr, nullptr, 2, &t1, &t2, &n1, &t3, &t4, &t5), S_FALSE);
    // n1 held 2 from the information query just before. A result of 0 shows that an unknown item
    // resets its outputs rather than leaving them as they were.
    EXPECT_TRUE(!t1 && !t2 && !t3 && !t4 && !t5 && n1 == 0) << "nothing answered for an unknown item";
    EXPECT_EQ(m_model->GetItemType(unknown.Get(), 2, &n1, &n2, &n3, &t1, &t2), S_FALSE) << "type";
    EXPECT_EQ(m_model->GetItemDetails(unknown.Get(), 2, &t1, &t2, &n1, &t3, &n2), S_FALSE) << "details";
    EXPECT_EQ(m_model->GetValueText(unknown.Get(), 2, &t1), S_FALSE) << "value text";
    EXPECT_EQ(m_model->GetItemInformation(unknown.Get(), 2, &n1, &n2), S_FALSE) << "information";
    // Only the first text out pointer is null here. That alone turns a known item into E_POINTER.
    EXPECT_EQ(m_model->GetItemTexts(m_name.Get(), nullptr, nullptr, 2, nullptr, &t2, &n1, &t3, &t4, &t5), E_POINTER)
        << "a missing out argument";
}

TEST_F(TableGuiModelTest, ArraysAreVariantArraysOfOneOrTwoDimensions)
{
    // The rows are two elements and one element long, so the array takes the longest row: 2 x 2,
    // and element (1, 1) stays unfilled.
    m_model->SetMenu(u"M1", u"Main", {{plat::CVariant(u"Display1"), plat::CVariant(u"D1")}, {plat::CVariant(u"X")}});
    m_model->SetDisplay(u"M1", u"D1", {.text = u"First", .items = {{plat::CVariant(u"TEMP")}}, .flag = 1});
    m_model->SetItemData(u"TEMP", guimodel::CVariantRows{{plat::CVariant(u"Red"), plat::CVariant(1), plat::CVariant(u""),
                                                          plat::CVariant(u"")}});
    m_model->SetItemList(u"TEMP", {{u"k1", u"Label", u"Tip"}, {u"k2", u"L2", u""}});
    m_model->SetLogoFiles({u"left.bmp", u"right.bmp", u"x.bmp"});
    const plat::CBstr module(u"M1");

    plat::CVariant value;
    EXPECT_EQ(m_model->GetMenu(module.Get(), plat::CBstr(u"Main").Get(), &value), S_OK) << "menu";
    // Encodes dimensions, rows and columns as digits: 2, 2, 2 gives 222. This works only while
    // each count stays below 10.
    EXPECT_EQ(ShapeOf(value).dimensions * 100 + ShapeOf(value).rows * 10 + ShapeOf(value).columns, 222) << "menu";
    EXPECT_EQ(ElementText(value, 0, 1), u"D1") << "element (0, 1)";
    EXPECT_EQ(ElementText(value, 1, 1), u"<none>") << "a short row leaves its elements empty";

    BSTR text = nullptr;
    LONG flag = 0;
    // Clears the result of the previous call so each query writes into an empty VARIANT.
    value.Clear();
    EXPECT_EQ(m_model->GetDisplay(module.Get(), plat::CBstr(u"D1").Get(), &text, &value, &flag), S_OK) << "display";
    EXPECT_EQ(Take(text), u"First") << "display text";
    // One row holding one item name gives 2 dimensions, 1 row and 1 column, which is 211.
    EXPECT_EQ(ShapeOf(value).dimensions * 100 + ShapeOf(value).rows * 10 + ShapeOf(value).columns, 211) << "display";
    EXPECT_EQ(flag, 1) << "display flag";

    value.Clear();
    EXPECT_EQ(m_model->GetItemData(m_name.Get(), 2, &value), S_OK) << "item data";
    // One row of four values gives 214. Even a single row comes back two-dimensional.
    EXPECT_EQ(ShapeOf(value).dimensions * 100 + ShapeOf(value).rows * 10 + ShapeOf(value).columns, 214) << "item data";

    value.Clear();
    EXPECT_EQ(m_model->GetItemList(m_name.Get(), &value), S_OK) << "item list";
    // Two entries of three texts give 223. Element (1, 1) is the second entry's label.
    EXPECT_EQ(ShapeOf(value).dimensions * 100 + ShapeOf(value).rows * 10 + ShapeOf(value).columns, 223) << "list";
    EXPECT_EQ(ElementText(value, 1, 1), u"L2") << "list element (1, 1)";

    value.Clear();
    EXPECT_EQ(m_model->GetLogoFiles(0, &value), S_OK) << "logo files";
    // A plain name list is one-dimensional, so the check drops the column digit: 1 dimension and 3
    // names give 13.
    EXPECT_EQ(ShapeOf(value).dimensions * 10 + ShapeOf(value).rows, 13) << "one dimension, three names";

    value.Clear();
    EXPECT_EQ(m_model->GetMenu(module.Get(), plat::CBstr(u"Other").Get(), &value), S_FALSE) << "unknown menu";
    // The value was cleared at 226, and an unknown menu leaves it VT_EMPTY.
    EXPECT_EQ(value.vt, VT_EMPTY) << "unknown menu";
}

TEST_F(TableGuiModelTest, HeaderModuleFieldsMenuEntriesAndHelpAnswerTheirRecords)
{
    m_model->SetHeaderField(0, u"LEFT", {.variableName = u"TAG", .parameterType = 3, .text = u"Tag",
                                         .statusReference = u"", .fieldType = 4});
    m_model->SetModuleField(0, u"LEFT", {.text1 = u"a", .text2 = u"b", .text3 = u"c", .number1 = 1, .number2 = 2});
    m_model->SetMenuEntry(u"M1", u"Main", u"Display1", {.text = u"", .value1 = 7, .value2 = 8, .text2 = u"",
                                                        .entryKind = 3});
    m_model->SetHelpSettings(u"device.chm", 2);
    m_model->SetHelpLocations(u"browser", u"%1");
    const plat::CBstr left(u"LEFT");
    BSTR t1 = nullptr, t2 = nullptr, t3 = nullptr;
    // n1 goes in as 2 and n2 as the sentinel 0xFFFF. This lets later checks see whether a call
    // overwrote them.
    LONG n1 = 2, n2 = 0xFFFF, n3 = 0;

    EXPECT_EQ(m_model->GetHeaderField(0, left.Get(), &n1, &t1, &t2, &t3, &n3), S_OK) << "header field";
    EXPECT_EQ(Take(t1) + Take(t2), u"TAGTag") << "header texts";
    // The parameter type in n1 is replaced by the stored 3, and the field type 4 lands in n3,
    // which gives 34.
    EXPECT_EQ(n1 * 10 + n3, 34) << "parameter type comes back, field type";
    n1 = 2;
    EXPECT_EQ(m_model->GetHeaderField(1, left.Get(), &n1, &t1, &t2, &t3, &n3), S_FALSE) << "other group";
    // An unknown group answers S_FALSE and leaves the in/out parameter type untouched.
    EXPECT_EQ(n1, 2) << "the parameter type stays as given";

    EXPECT_EQ(m_model->GetModuleField(0, left.Get(), &t1, &t2, &t3, &n1, &n3), S_OK) << "module field";
    EXPECT_EQ(Take(t1) + Take(t2) + Take(t3), u"abc") << "module texts";
    // Module numbers 1 and 2 give 12. n3 receives number2.
    EXPECT_EQ(n1 * 10 + n3, 12) << "module numbers";

    EXPECT_EQ(m_model->GetMenuEntry(plat::CBstr(u"M1").Get(), plat::CBstr(u"Main").Get(),
                                    plat::CBstr(u"Display1").Get(), &t1, &n1, &n2, &t2, &n3),
              S_OK)
        << "menu entry";
    // value1 7, value2 8 and entryKind 3 give 7 * 100 + 8 * 10 + 3 = 783.
    EXPECT_EQ(n1 * 100 + n2 * 10 + n3, 783) << "entry values and kind";
    // Restores the sentinel after the successful call overwrote n2 with 8.
    n2 = 0xFFFF;
    EXPECT_EQ(m_model->GetMenuEntry(plat::CBstr(u"M1").Get(), plat::CBstr(u"Main").Get(), plat::CBstr(u"X").Get(), &t1,
                                    &n1, &n2, &t2, &n3),
              S_FALSE)
        << "unknown entry";
    EXPECT_EQ(n2, 0xFFFF) << "an unknown entry leaves the caller's start value";
    // n3 held 3 from the previous entry. The unknown entry resets the kind to 0 while leaving
    // value2 alone.
    EXPECT_EQ(n3, 0) << "entry kind of an unknown entry";

    EXPECT_EQ(m_model->GetHelpSettings(0, &t1, &n1), S_OK) << "help settings";
    EXPECT_EQ(Take(t1), u"device.chm") << "help file";
    EXPECT_EQ(n1, 2) << "help kind";
    EXPECT_EQ(m_model->GetHelpLocations(&t1, &t2), S_OK) << "help locations";
    EXPECT_EQ(Take(t1) + Take(t2), u"browser%1") << "program and template";
}

TEST_F(TableGuiModelTest, AScriptedResultDecidesWhetherTheOutputsAreFilled)
{
    m_model->SetSetting(u"Module", u"SwitchOffDeviceHelp", u"TRUE");
    guimodel::SItemType type;
    type.dataType = 4;
    m_model->SetItemType(u"TEMP", type);
    BSTR text = nullptr;
    LONG n1 = 0, n2 = 0, n3 = 0;
    BSTR t1 = nullptr, t2 = nullptr;

    // Scripts the return code of the Setting operation.
    m_model->AnswerWith(EGuiModelOperation::Setting, S_FALSE);
    EXPECT_EQ(m_model->GetSetting(plat::CBstr(u"Module").Get(), plat::CBstr(u"SwitchOffDeviceHelp").Get(), &text),
              S_FALSE)
        << "a success code";
    // S_FALSE is a success code, so the stored text is still written out.
    EXPECT_EQ(Take(text), u"TRUE") << "a success code still answers";

    m_model->AnswerWith(EGuiModelOperation::ItemType, E_FAIL);
    EXPECT_EQ(m_model->GetItemType(m_name.Get(), 2, &n1, &n2, &n3, &t1, &t2), E_FAIL) << "a failure code";
    // With a failure code, the outputs stay at their start values: n1 remains 0 even though
    // dataType 4 is stored.
    EXPECT_EQ(n1, 0) << "a failure answers nothing";

    // Placeholder slots exist only to keep later slots in place. Calling one returns E_NOTIMPL.
    EXPECT_EQ(m_model->Reserved32(), E_NOTIMPL) << "a placeholder slot";
}

TEST_F(TableGuiModelTest, AnOperationAnswersThroughIDispatch)
{
    m_model->SetValueText(u"TAG", u"PT-101");
    plat::CVariant result;
    // Dispatch id 25 is GetValueText: slot 31 minus six, as in the slot test. The name and 2 go as
    // arguments, and the text comes back as the call's result VARIANT.
    EXPECT_EQ(joinery::InvokeByDispid(m_model.Get(), 25, DISPATCH_METHOD, {plat::CVariant(u"TAG"), plat::CVariant(2)},
                                      &result),
              S_OK)
        << "GetValueText by its dispatch id";
    ASSERT_EQ(result.vt, VT_BSTR) << "the text is the result";
    EXPECT_EQ(plat::BstrView(result.bstrVal), u"PT-101") << "the value text";
}

} // namespace
