// The tool module: the state-icon tooltip of a row by its error and state
// (one table of the precedence), the value rules of ranged types, and the
// first valid item of a panel.
#include "pages/stdparam/ToolsModule.h"

#include "core/model/DDResponseCode.h"
#include "pages/stdparam/tests/PageTestObjects.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The last response code on a row's variable: RowOf applies the value and the kind to a
// CDDResponseCode.
struct SResponse {
    std::int32_t value;
    enumDDResponseCodeType kind;
};

// One case of the tooltip table: ParamError and ParamState as input, the optional response code on
// the variable, the expected tooltip text, and ParamState as it must read after the call.
struct SStateCase {
    const char* what;
    std::int32_t error;
    std::int32_t state;
    std::optional<SResponse> response;
    std::string tip;
    // This differs from state only where the call clears a bit, as it clears kvxStateOtherError on
    // a dirty row.
    std::int32_t stateAfter;
};

class ToolsModuleTest : public CPageTest {
protected:
    // A row showing a variable whose last response code is `response`.
    SRow RowOf(std::int32_t error, std::int32_t state, const std::optional<SResponse>& response)
    {
        // When no response is given, the variable never gets a last response code, and the tooltip
        // logic reads that as having no code.
        auto* variable = new CDDVariable(VariableDefinition("Var"));
        if (response) {
            CDDResponseCode code(response->value);
            code.putKind(response->kind);
            variable->putLastResponseCode(code);
        }
        SRow row;
        row.row->Set(u"ParamError", plat::CVariant(INT{error}));
        row.row->Set(u"ParamState", plat::CVariant(INT{state}));
        row.row->SetObject(u"Tag", Wrap(variable).Get());
        // The range case quotes this rule, so " 0.. 100" yields "range check failed ( 0.. 100)".
        row.edit->Set(u"ValueRule", plat::CVariant(u" 0.. 100"));
        return row;
    }

    std::string Rule(const CDDType& type)
    {
        // Each call uses a fresh edit, so the rule that is read back can only have been written by
        // ToolsModule_SetValueRule.
        const plat::CComPtr<CLateBoundDouble> edit = CLateBoundDouble::Create();
        // The variable's value is Null, so only the type's ranges and scale shape the rule.
        ToolsModule_SetValueRule(*edit, *Variable(type, CDDCommonVariant()));
        // JournalText shows a text value inside double quotes, which is why every expected rule is
        // quoted.
        return JournalText(edit->Value(u"ValueRule"));
    }
};

TEST_F(ToolsModuleTest, TheStateTooltipShowsTheTypedErrorElseTheFirstStateInItsOrder)
{
    // A dirty row that also carries the other-error bit; the call keeps only kvxStateDataDirty.
    constexpr std::int32_t dirtyOtherError = kvxStateDataDirty | kvxStateOtherError;
    // The cases follow the precedence in order. Typed errors come first, then the other error,
    // whose response code of the warning or success kind gives "Response Code Warning" and of an
    // error kind gives "Response Code Error", while a code of value 0 or no code gives "specific
    // error". After that come needed, changed, dynamic, initial value and read only, and the click
    // hint appears when none of these bits is set.
    const SStateCase cases[] = {
        {"unknown error", kvxErrorUnknown, 0, {}, "specific error", 0},
        {"type mismatch", kvxErrorTypeMismatch, 0, {}, "data type error", 0},
        {"syntax", kvxErrorSyntax, 0, {}, "syntax error", 0},
        {"range quotes the rule", kvxErrorRange, 0, {}, "range check failed ( 0.. 100)", 0},
        {"length", kvxErrorLength, 0, {}, "to many chanracters", 0},
        {"character set", kvxErrorCharSet, 0, {}, "string contains a non legal character", 0},
        {"a typed error before any state",
         kvxErrorSyntax,
         kvxStateNeeded | kvxStateOtherError,
         {},
         "syntax error",
         kvxStateNeeded | kvxStateOtherError},
        {"other error without a response code",
         0,
         kvxStateOtherError | kvxStateNeeded,
         {},
         "specific error",
         kvxStateOtherError | kvxStateNeeded},
        {"other error, response code warning", 0, kvxStateOtherError, SResponse{5, ddrcTMISC_WARNING},
         "Response Code Warning", kvxStateOtherError},
        {"other error, response code success kind", 0, kvxStateOtherError, SResponse{5, ddrcTSUCCESS},
         "Response Code Warning", kvxStateOtherError},
        {"other error, response code error", 0, kvxStateOtherError, SResponse{5, ddrcTDATA_ENTRY_ERROR},
         "Response Code Error", kvxStateOtherError},
        {"other error, response code of value 0", 0, kvxStateOtherError, SResponse{0, ddrcTMISC_ERROR},
         "specific error", kvxStateOtherError},
        {"dirty row loses its other error", 0, dirtyOtherError, {}, "specific error", kvxStateDataDirty},
        {"dirty row with a typed error too",
         kvxErrorRange,
         dirtyOtherError,
         {},
         "range check failed ( 0.. 100)",
         kvxStateDataDirty},
        {"needed before changed",
         0,
         kvxStateNeeded | kvxStateChanged,
         {},
         "has to be edited",
         kvxStateNeeded | kvxStateChanged},
        {"changed before dynamic",
         0,
         kvxStateChanged | kvxStateDynamic,
         {},
         "value changed by user",
         kvxStateChanged | kvxStateDynamic},
        {"dynamic before initial value",
         0,
         kvxStateDynamic | kvxStateInitValue,
         {},
         "dynamic value",
         kvxStateDynamic | kvxStateInitValue},
        {"initial value before read only",
         0,
         kvxStateInitValue | kvxStateReadOnly,
         {},
         "initial value",
         kvxStateInitValue | kvxStateReadOnly},
        {"read only",
         0,
         kvxStateReadOnly | kvxStateDataDirty,
         {},
         "value is read only",
         kvxStateReadOnly | kvxStateDataDirty},
        {"nothing to say: the click hint",
         0,
         kvxStateError | kvxStateRangeError,
         {},
         "click the icon or press <F1>",
         kvxStateError | kvxStateRangeError},
    };
    // Each case gets a new row, so no state carries over between cases, and every failed
    // expectation names its case.
    for (const SStateCase& c : cases) {
        const SRow row = RowOf(c.error, c.state, c.response);
        ToolsModule_SetStateToolTip(*row.row);
        EXPECT_EQ(JournalText(row.edit->Value(u"Icon2ToolTip")), "\"" + c.tip + "\"") << c.what;
        // ParamState is read back as decimal text, so stateAfter checks exactly which bits the
        // call cleared.
        EXPECT_EQ(JournalText(row.row->Value(u"ParamState")), std::to_string(c.stateAfter)) << c.what;
    }
}

TEST_F(ToolsModuleTest, ARowWithoutAControlIsLeftAloneAndTheOtherErrorBranchIgnoresFailures)
{
    // Reading Control fails, so the call must write nothing: both the row's journal and the edit's
    // journal stay empty.
    SRow row = RowOf(kvxErrorSyntax, 0, {});
    row.row->Fail(u"Control", E_FAIL);
    ToolsModule_SetStateToolTip(*row.row);
    EXPECT_EQ(row.row->Journal(), Lines{}) << "no control: nothing";
    EXPECT_EQ(row.edit->Journal(), Lines{}) << "no control: no tooltip";

    // Assigning a new row gives fresh doubles with empty journals. On the other-error path of a
    // dirty row, both the tooltip write and the Tag read fail, yet the call returns normally and
    // ParamState is still rewritten.
    row = RowOf(0, kvxStateDataDirty | kvxStateOtherError, {});
    row.edit->Fail(u"Icon2ToolTip", E_FAIL);
    row.row->Fail(u"Tag", E_FAIL);
    EXPECT_NO_THROW(ToolsModule_SetStateToolTip(*row.row)) << "other error: failures after its text are ignored";
    EXPECT_EQ(row.row->Journal(), Lines{"ParamState=128"}) << "and the other error still goes";

    // For any other state, a failing tooltip write reaches the caller as plat::EAutomationError.
    row = RowOf(0, kvxStateNeeded, {});
    row.edit->Fail(u"Icon2ToolTip", E_FAIL);
    EXPECT_THROW(ToolsModule_SetStateToolTip(*row.row), plat::EAutomationError) << "any other state: to the caller";
}

TEST_F(ToolsModuleTest, ValueRulesJoinTheScaledBoundsOfEachRange)
{
    // A default CDDCommonVariant is the Null bound, which the cases treat as open.
    const CDDCommonVariant null;
    const CDDCommonVariant zero(0L), ten(10L), twenty(20L), fifty(50L), hundred(100L), minusFive(-5L), five(5L);
    // This value lies above the largest signed 32-bit value, so the case checks that unsigned
    // bounds are printed in full.
    const CDDCommonVariant bigUnsigned(4000000000UL);
    // The single values 0.1f and 0.9f are not exact, and the rule must show them as 0.1 and 0.9
    // rather than as their widened doubles.
    const CDDCommonVariant half(0.5), oneAndHalf(1.5), tenthSingle(0.1f), nineTenthsSingle(0.9f);
    // Each range's bounds are multiplied by the type's scale and printed with a blank before
    // non-negative numbers. An open side is left empty, and ranges are joined by "; ". So 0..100
    // with scale 0.1 gives " 0.. 10". An unsigned type writes its missing low bound as "0" without
    // a blank.
    const struct {
        const char* what;
        CDDType type;
        std::string rule;
    } cases[] = {
        {"0 to 100", RangedType(ddvTInt, {{&zero, &hundred}}), "\" 0.. 100\""},
        {"open below, then open above", RangedType(ddvTInt, {{nullptr, &ten}, {&twenty, nullptr}}), "\".. 10; 20..\""},
        {"Null bounds count as open", RangedType(ddvTInt, {{&null, &ten}, {&twenty, &null}}), "\".. 10; 20..\""},
        {"a range without bounds is left out", RangedType(ddvTInt, {{&null, &null}, {&five, &ten}}), "\" 5.. 10\""},
        {"scaled by 0.1", RangedType(ddvTInt, {{&zero, &hundred}}, 0.1), "\" 0.. 10\""},
        {"negative", RangedType(ddvTInt, {{&minusFive, &five}}), "\"-5.. 5\""},
        {"fractions", RangedType(ddvTDouble, {{&half, &oneAndHalf}}), "\" 0.5.. 1.5\""},
        {"single bounds as the decimals they show", RangedType(ddvTFloat, {{&tenthSingle, &nineTenthsSingle}}),
         "\" 0.1.. 0.9\""},
        {"unsigned: a Null low bound before an upper one is 0", RangedType(ddvTUnsigned, {{&null, &fifty}}),
         "\"0.. 50\""},
        {"unsigned: an open range stays open", RangedType(ddvTUnsigned, {{&null, &null}}), "\"0..\""},
        {"unsigned without ranges", CDDType(ddvTUnsigned), "\"0..\""},
        {"unsigned bounds beyond 31 bits", RangedType(ddvTUnsigned, {{&zero, &bigUnsigned}}), "\" 0.. 4000000000\""},
        {"int without ranges", CDDType(ddvTInt), "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rule(c.type), c.rule) << c.what;
}

TEST_F(ToolsModuleTest, TheFirstValidItemPassesOverInvalidObjectsAndItemsWithoutOne)
{
    // The first three items must be passed over: an invalid variable, an entry with no Tag, and an
    // invalid menu.
    auto* invalid = new CDDVariable(VariableDefinition("Hidden"));
    invalid->putValidity(false);
    auto* invalidMenu = new CDDMenu(CDDDefinition(2, "Menu", ddoKMenuDef));
    invalidMenu->putValidity(false);
    const plat::CComPtr<ICDDVariable> hidden = Wrap(invalid);
    const plat::CComPtr<ICDDObject> menu = WrapObject<ICDDMenu>(invalidMenu);
    const plat::CComPtr<ICDDObject> display =
        WrapObject<ICDDEditDisplay>(new CDDEditDisplay(CDDDefinition(3, "Display", ddoKEditDisplayDef)));

    std::vector<plat::CComPtr<CLateBoundDouble>> shown;
    // Appends an entry to shown and sets its Tag only for a non-null tag, which models an item
    // that holds no object.
    const auto item = [&](IDispatch* tag) {
        plat::CComPtr<CLateBoundDouble> entry = CLateBoundDouble::Create();
        if (tag)
            entry->SetObject(u"Tag", tag);
        shown.push_back(entry);
    };
    const plat::CComPtr<CLateBoundDouble> items = CLateBoundDouble::Create();
    // Count and Item answer from the live vector, so entries appended after this setup are seen by
    // later calls.
    items->AnswerWith(u"Count", [&](const auto&) { return plat::CVariant(static_cast<INT>(shown.size())); });
    // Item takes a 1-based index in any numeric variant: after conversion to VT_I4, index 4 picks
    // shown[3], and at() throws when the index lies past the end.
    items->AnswerWith(u"Item", [&](const std::vector<plat::CVariant>& arguments) {
        plat::CVariant index = arguments.at(0);
        index.ChangeType(VT_I4);
        return plat::CVariant(static_cast<IDispatch*>(shown.at(static_cast<std::size_t>(index.lVal) - 1).Get()));
    });
    const plat::CComPtr<CLateBoundDouble> panel = CLateBoundDouble::Create();
    panel->SetObject(u"Items", items.Get());

    item(hidden.Get());
    item(nullptr);
    item(menu.Get());
    // All three entries are skipped, so the result is null.
    EXPECT_EQ(ToolsModule_FirstValidItem(*panel).Get(), nullptr) << "no valid item";
    item(display.Get());
    // The result must be the entry itself, shown[3], not the display object held in its Tag.
    EXPECT_EQ(ToolsModule_FirstValidItem(*panel).Get(), static_cast<IDispatch*>(shown[3].Get()))
        << "the edit display after an invalid variable, an item without object and an invalid menu";
    shown.clear();
}

} // namespace
