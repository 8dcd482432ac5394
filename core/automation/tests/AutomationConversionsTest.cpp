/*
 * Tests the free conversion functions between CDDCommonVariant values and COM VARIANTs, and
 * between narrow texts and BSTRs. Values must become the VARIANT type of their kind, and unsigned
 * and byte values are reinterpreted as signed 32-bit numbers. Texts go through the ANSI code page,
 * while the Latin-1 functions map bytes to code units one for one. In the other direction, a
 * requested kind may come back as a related kind, and unconvertible text gives zero. StoreText
 * must replace the BSTR held in a slot and fail on a null slot.
 */
#include "core/automation/AutomationConversions.h"
#include "platform/com/Bstr.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class AutomationConversionsTest : public CComTest {};

TEST_F(AutomationConversionsTest, ValuesBecomeVariantsOfTheirKindsType)
{
    struct SCase {
        const char* label;
        CDDCommonVariant value;
        VARTYPE vt;
        double number;
    };
    // Boolean true reads as -1 because VARIANT_TRUE is -1. The char 200 becomes -56 here, since
    // this test expects a signed char. Unsigned values keep their bit pattern in VT_I4, so
    // 4294967295 gives -1 and 2^31 gives -2147483648. Currency and DateTime both come out as
    // VT_R8.
    const SCase cases[] = {
        {"Boolean true", CDDCommonVariant(true), VT_BOOL, -1},
        {"Boolean false", CDDCommonVariant(false), VT_BOOL, 0},
        {"Integer", CDDCommonVariant(-7), VT_I4, -7},
        {"Long", CDDCommonVariant(123456L), VT_I4, 123456},
        {"Float", CDDCommonVariant(1.5f), VT_R4, 1.5},
        {"Double", CDDCommonVariant(2.25), VT_R8, 2.25},
        {"Currency", CDDCommonVariant(3.5L), VT_R8, 3.5},
        {"DateTime", CDDCommonVariant::FromDateTime(1000000), VT_R8, 1000000},
        {"Byte 200", CDDCommonVariant(static_cast<char>(200)), VT_I4, -56},
        {"Byte 5", CDDCommonVariant(static_cast<char>(5)), VT_I4, 5},
        {"UnsignedLong max", CDDCommonVariant(4294967295UL), VT_I4, -1},
        {"UnsignedInteger 2^31", CDDCommonVariant(2147483648U), VT_I4, -2147483648.0},
        {"Null", CDDCommonVariant(), VT_EMPTY, 0},
    };
    for (const SCase& c : cases) {
        plat::CVariant result;
        ASSERT_EQ(CommonVariantToVariant(c.value, &result), S_OK) << c.label;
        EXPECT_EQ(result.vt, c.vt) << c.label;
        double number = 0;
        // The union member matching vt is read. VT_EMPTY leaves the number at 0.
        switch (result.vt) {
        case VT_BOOL:
            number = result.boolVal;
            break;
        case VT_I4:
            number = result.lVal;
            break;
        case VT_R4:
            number = result.fltVal;
            break;
        case VT_R8:
            number = result.dblVal;
            break;
        default:
            break;
        }
        EXPECT_EQ(number, c.number) << c.label;
    }
}

TEST_F(AutomationConversionsTest, TextsGoThroughTheAnsiCodePage)
{
    plat::CVariant result;
    ASSERT_EQ(CommonVariantToVariant(CDDCommonVariant("5 \x80 \xB0"), &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    // Through the ANSI code page, byte 0x80 becomes U+20AC. By contrast, the Latin-1 conversion
    // below keeps it as U+0080.
    EXPECT_EQ(std::u16string(result.bstrVal), u"5 \u20AC \u00B0");

    BSTR latin = TextToBSTRLatin1(CStrPP("\x80\xB0" "C"));
    // Each byte becomes the code unit of the same value, and the conversion back restores the
    // original bytes.
    EXPECT_EQ(std::u16string(latin), u"\u0080\u00B0C");
    EXPECT_STREQ(static_cast<const char*>(BSTRLatin1ToText(latin)), "\x80\xB0" "C") << "back to its bytes";
    SysFreeString(latin);
    const plat::CBstr euro(u"5 \u20AC");
    // A character with no Latin-1 code unit falls back to the code page on the way back.
    EXPECT_STREQ(static_cast<const char*>(BSTRLatin1ToText(euro.Get())), "5 \x80") << "beyond Latin-1: the code page";
    EXPECT_STREQ(static_cast<const char*>(BSTRToText(nullptr)), "");
}

TEST_F(AutomationConversionsTest, VariantsBecomeValuesOfTheRequestedKind)
{
    struct SCase {
        const char* label;
        plat::CVariant source;
        i_enumVariantType requested;
        enumVariantType kind;
        double number;
    };
    // Some requested kinds come back as a related kind: Integer as Long, DateTime as Double, Byte
    // as Integer and UnsignedInteger as UnsignedLong. Text that does not convert gives zero of the
    // requested kind, not a failure.
    const SCase cases[] = {
        {"text to Integer gives a Long", plat::CVariant(u"12"), i_vtInteger, vtLong, 12},
        {"text to Currency", plat::CVariant(u"12"), i_vtCurrency, vtCurrency, 12},
        {"double to DateTime gives a Double", plat::CVariant(4.5), i_vtDateTime, vtDouble, 4.5},
        {"long to Byte gives an Integer", plat::CVariant(static_cast<INT>(200)), i_vtByte, vtInteger, 200},
        {"long to UnsignedInteger gives an UnsignedLong", plat::CVariant(static_cast<INT>(7)), i_vtUnsignedInteger,
         vtUnsignedLong, 7},
        {"text to Null", plat::CVariant(u"12"), i_vtNull, vtNull, 0},
        {"Boolean", plat::CVariant(static_cast<INT>(5)), i_vtBoolean, vtBoolean, 1},
        {"unconvertible text gives a zero Long", plat::CVariant(u"abc"), i_vtLong, vtLong, 0},
        {"unconvertible text gives a zero Double", plat::CVariant(u"abc"), i_vtDouble, vtDouble, 0},
    };
    for (const SCase& c : cases) {
        const CDDCommonVariant value = VariantToCommonVariant(c.source, c.requested);
        EXPECT_EQ(value.getVariantType(), c.kind) << c.label;
        // A Boolean is checked by its truth value alone, and a Null has no number to check.
        if (c.kind == vtBoolean) {
            EXPECT_EQ(value.getBool(), c.number != 0) << c.label;
        } else if (c.kind != vtNull) {
            EXPECT_EQ(value.getDouble(), c.number) << c.label;
        }
    }
    EXPECT_STREQ(static_cast<const char*>(VariantToCommonVariant(plat::CVariant(2.5), i_vtString).getString()), "2.5");
    // An empty VARIANT requested as a string gives the empty text.
    EXPECT_STREQ(static_cast<const char*>(VariantToCommonVariant(plat::CVariant(), i_vtString).getString()), "");
}

TEST_F(AutomationConversionsTest, StoreTextFreesWhatTheSlotHeld)
{
    BSTR slot = SysAllocString(u"old");
    ASSERT_EQ(StoreText(&slot, CStrPP("new")), S_OK);
    EXPECT_EQ(std::u16string(slot), u"new");
    // The slot now holds a new BSTR, which the test must free itself.
    SysFreeString(slot);
    // A null slot makes StoreText fail with E_FAIL.
    EXPECT_EQ(StoreText(nullptr, CStrPP("x")), E_FAIL);
}

} // namespace
