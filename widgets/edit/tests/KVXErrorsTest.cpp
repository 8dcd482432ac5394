// The library's errors: their texts, what a raised error carries to an
// automation caller, and the message box an event handler shows.
#include "widgets/edit/KVXErrors.h"

#include "platform/com/ComErrors.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/Windowing.h"
#include "widgets/edit/tests/WidgetTest.h"

#include <optional>
#include <string>

namespace {

// An object whose type information names its class as the library's classes do.
template <const char16_t* Name>
class CNamedObject final : public plat::CDispatchObject<CNamedObject<Name>, plat::CPlainRefCount, IDispatch> {
public:
    // The table is a function-local static, so each instantiation builds it once, on the first
    // call. Its name is what the second test expects as the raised error's source, "KVXEdit" or
    // "clsKVXCollection".
    static const plat::CDispatchTable& DispatchTable()
    {
        // Only the name matters here: the interface id is GUID_NULL and the member list is empty.
        static const plat::CDispatchTable table(GUID_NULL, Name, {});
        return table;
    }
};

// These are arrays with static storage, so their addresses can serve as template arguments of
// CNamedObject.
constexpr char16_t kKVXEdit[] = u"KVXEdit";
constexpr char16_t kCollection[] = u"clsKVXCollection";

// A variant that is not a BSTR gives a marker text. A wrong type then fails the comparison with a
// readable value instead of reading bstrVal from another member of the union.
std::u16string Text(const plat::CVariant& value)
{
    return value.vt == VT_BSTR ? std::u16string(plat::BstrView(value.bstrVal)) : u"(not a text)";
}

using KVXErrorsTest = CWidgetTest;

} // namespace

TEST_F(KVXErrorsTest, TheSevenNumbersHaveTheirTextsAndNoOtherNumberHasOne)
{
    // Each of the seven numbers is paired with the exact text GetErrorText must return for it as a
    // BSTR.
    const struct {
        std::int32_t number;
        const char16_t* text;
    } texts[] = {
        {static_cast<std::int32_t>(0x80040001u), u"Object is not initialized."},
        {static_cast<std::int32_t>(0x80040002u), u"Object is already initialized."},
        {static_cast<std::int32_t>(0x80040003u), u"Object not in collection."},
        {382, u"Let/Set not supported at run time."},
        {383, u"Let/Set not supported at design time."},
        {393, u"Get not supported at run time."},
        {394, u"Get not supported at design time."},
    };
    for (const auto& entry : texts)
        EXPECT_EQ(Text(KVXErrors_GetErrorText(entry.number)), entry.text) << entry.number;
    // These are the table's neighbours: 0, 6, the number after 383, the one after the last object
    // error, and -1. 6 has a standard run-time text ("Overflow" in the next test) but none from
    // this table. Each must come back VT_EMPTY, not as an empty string.
    for (std::int32_t other : {0, 6, 384, static_cast<std::int32_t>(0x80040004u), -1})
        EXPECT_EQ(KVXErrors_GetErrorText(other).vt, VT_EMPTY) << other << " has no text";
}

TEST_F(KVXErrorsTest, ARaisedErrorCarriesItsStatusCodeSourceAndDescription)
{
    // The two objects stand for library classes, and the raised error takes its source from the
    // name in their type information.
    const plat::CComPtr<IDispatch> edit = plat::CreateComObject<CNamedObject<kKVXEdit>>().As<IDispatch>();
    const plat::CComPtr<IDispatch> collection = plat::CreateComObject<CNamedObject<kCollection>>().As<IDispatch>();
    // In each case nullopt means the argument is not passed. Numbers up to 65535 raise
    // VbError(number); 65536 and the negative object error keep their value as the status code. An
    // object source gives its class name; no source, Missing, Null or a null object give
    // "Fieldwidgets"; another value gives its text. A given description wins, else the library's
    // table, else the standard run-time text, else an empty text.
    const struct {
        const char* label;
        std::int32_t number;
        std::optional<plat::CVariant> source;
        std::optional<plat::CVariant> description;
        HRESULT code;
        std::u16string expectedSource;
        std::u16string expectedDescription;
    } cases[] = {
        {"a getter at design time", 394, plat::CVariant(edit.Get()), std::nullopt, MakeHResult(0x800A018Au),
         u"KVXEdit", u"Get not supported at design time."},
        {"a setter at design time", 383, plat::CVariant(edit.Get()), std::nullopt, MakeHResult(0x800A017Fu),
         u"KVXEdit", u"Let/Set not supported at design time."},
        {"an object error travels unchanged", static_cast<std::int32_t>(0x80040003u), plat::CVariant(collection.Get()),
         std::nullopt, MakeHResult(0x80040003u), u"clsKVXCollection", u"Object not in collection."},
        {"no source, a standard run-time text", 6, std::nullopt, std::nullopt, VbError(6), u"Fieldwidgets",
         u"Overflow"},
        {"an omitted source", 9, plat::CVariant::Missing(), plat::CVariant::Missing(), VbError(9), u"Fieldwidgets",
         u"Subscript out of range"},
        {"a value as source, its text", 5, plat::CVariant(42), plat::CVariant(u"Bad call"), VbError(5), u"42",
         u"Bad call"},
        {"a given description wins over the table", 394, plat::CVariant(u"Panel"), plat::CVariant(u"Not now"),
         VbError(394), u"Panel", u"Not now"},
        {"a number without any text", 1000, std::nullopt, std::nullopt, VbError(1000), u"Fieldwidgets", u""},
        {"the last number that travels as a run-time error", 65535, std::nullopt, std::nullopt, VbError(65535),
         u"Fieldwidgets", u""},
        {"the first that travels unchanged", 65536, std::nullopt, std::nullopt, MakeHResult(0x00010000u),
         u"Fieldwidgets", u""},
        {"a source without text", 394, plat::CVariant::Null(), std::nullopt, VbError(394), u"Fieldwidgets",
         u"Get not supported at design time."},
        {"no object", 394, plat::CVariant(static_cast<IDispatch*>(nullptr)), std::nullopt, VbError(394),
         u"Fieldwidgets", u"Get not supported at design time."},
    };
    for (const auto& c : cases) {
        try {
            // For 394 the expected 0x800A018A ends in 0x18A, which is 394, and for 383 0x800A017F
            // ends in 0x17F, which is 383. The number sits in the low 16 bits of the status code.
            KVXErrors_RaiseError(c.number, c.source, c.description);
            // This is reached only when RaiseError returns normally; that fails this case, and the
            // loop goes on with the next one.
            ADD_FAILURE() << c.label << ": nothing raised";
        } catch (const plat::EAutomationError& error) {
            EXPECT_EQ(error.Code(), c.code) << c.label;
            EXPECT_EQ(error.Source(), c.expectedSource) << c.label;
            EXPECT_EQ(error.Description(), c.expectedDescription) << c.label;
        }
    }
}

TEST_F(KVXErrorsTest, AMemberThatRaisesFailsWithTheErrorForItsAutomationCaller)
{
    const plat::CComPtr<IDispatch> edit = plat::CreateComObject<CNamedObject<kKVXEdit>>().As<IDispatch>();
    // The entry point runs the lambda as a member body and turns the thrown error into its
    // returned HRESULT plus error information for the caller.
    const HRESULT hr = plat::AutomationEntryPoint(u"Fieldwidgets", [&] {
        KVXErrors_RaiseError(kvxErrGetAtDesignTime, plat::CVariant(edit.Get()));
    });
    EXPECT_EQ(hr, MakeHResult(0x800A018Au)) << "the member's result";
    plat::SErrorDetails details;
    // ASSERT stops the test here if no information was stored, so the empty details are never
    // compared.
    ASSERT_TRUE(plat::TakeErrorDetails(details)) << "error information";
    EXPECT_EQ(details.source, u"KVXEdit") << "source";
    EXPECT_EQ(details.description, u"Get not supported at design time.") << "description";
}

TEST_F(KVXErrorsTest, AnErrorShownFromAHandlerNamesItsNumberSourceAndDescription)
{
    // The text is "Error N from Source: Description". N is the VbError number for a run-time
    // error; otherwise it is the whole status code as a signed 32-bit decimal. 0x80040003 is
    // 2147745795 unsigned; minus 2^32 that gives -2147221501.
    const struct {
        const char* label;
        plat::EAutomationError error;
        std::u16string text;
    } cases[] = {
        {"a run-time error by its number", plat::EAutomationError(VbError(9), u"KVXDisplayStack", u"Subscript out of range"),
         u"Error 9 from KVXDisplayStack: Subscript out of range"},
        {"an object error as a signed decimal",
         plat::EAutomationError(MakeHResult(0x80040003u), u"clsKVXCollection", u"Object not in collection."),
         u"Error -2147221501 from clsKVXCollection: Object not in collection."},
    };
    for (const auto& c : cases) {
        // Clearing before each case means the single box counted belongs to this call alone.
        m_boxes.Clear();
        KVXErrors_ShowError(c.error);
        const auto boxes = m_boxes.Boxes();
        // This is an ASSERT because boxes[0] below would be out of range with no box.
        ASSERT_EQ(boxes.size(), 1u) << c.label;
        EXPECT_EQ(boxes[0].text, c.text) << c.label;
        EXPECT_EQ(boxes[0].caption, u"Fieldwidgets") << c.label << ": the library's title";
        EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONSTOP) << c.label << ": OK and the stop icon";
    }
}
