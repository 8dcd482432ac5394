// VB's <> on two Variants as one table: Null, Empty, numbers of every kind,
// texts, a number beside a text, values by reference and the kinds that
// cannot be compared.
#include "platform/com/ComErrors.h"
#include "platform/com/VbConvert.h"

#include "testsupport/platform/ComTest.h"

using VbValuesDifferTest = CComTest;

namespace {

// CY counts ten-thousandths, so 25000 is 2.5; setting int64 fills the whole value.
plat::CVariant Currency(LONGLONG scaled)
{
    CY value;
    value.int64 = scaled;
    return plat::CVariant(value);
}

} // namespace

TEST_F(VbValuesDifferTest, ComparesAsVisualBasicsInequalityOfTwoVariants)
{
    struct SCase {
        const char* label;
        plat::CVariant left;
        plat::CVariant right;
        bool differ;
    };
    SHORT five = 5;
    plat::CVariant fiveByReference;
    // A VT_I2 by reference pointing at the local five, to check that references are read through.
    fiveByReference.vt = VT_I2 | VT_BYREF;
    fiveByReference.piVal = &five;
    // Null on either side never differs, and Empty equals 0 and "" but not 1 or "x". A number
    // never equals text, even 5 beside "5", and text compares case-sensitively. True is -1, not 1.
    // The 64-bit pair is 2^53+1 and 2^53, which a double cannot tell apart, yet they still differ.
    const SCase cases[] = {
        {"Null beside a number", plat::CVariant::Null(), plat::CVariant(INT{1}), false},
        {"a text beside Null", plat::CVariant(u"a"), plat::CVariant::Null(), false},
        {"Null beside Null", plat::CVariant::Null(), plat::CVariant::Null(), false},
        {"Empty beside 0", plat::CVariant(), plat::CVariant(INT{0}), false},
        {"Empty beside 1", plat::CVariant(), plat::CVariant(1.0), true},
        {"Empty beside \"\"", plat::CVariant(), plat::CVariant(u""), false},
        {"\"x\" beside Empty", plat::CVariant(u"x"), plat::CVariant(), true},
        {"Empty beside Empty", plat::CVariant(), plat::CVariant(), false},
        {"5 beside \"5\"", plat::CVariant(INT{5}), plat::CVariant(u"5"), true},
        {"\"a\" beside \"A\"", plat::CVariant(u"a"), plat::CVariant(u"A"), true},
        {"\"a\" beside \"a\"", plat::CVariant(u"a"), plat::CVariant(u"a"), false},
        {"1.0 beside 1", plat::CVariant(1.0), plat::CVariant(INT{1}), false},
        {"1.5 beside 1", plat::CVariant(1.5), plat::CVariant(INT{1}), true},
        {"True beside -1", plat::CVariant(true), plat::CVariant(SHORT{-1}), false},
        {"False beside 0", plat::CVariant(false), plat::CVariant(0.0), false},
        {"True beside 1", plat::CVariant(true), plat::CVariant(INT{1}), true},
        {"a Single beside its Double", plat::CVariant(0.5f), plat::CVariant(0.5), false},
        {"Currency 2.5 beside 2.5", Currency(25000), plat::CVariant(2.5), false},
        {"a Date beside its number", plat::CVariant::Date(36526.0), plat::CVariant(36526.0), false},
        {"64-bit values one apart", plat::CVariant(LONGLONG{9007199254740993}),
         plat::CVariant(LONGLONG{9007199254740992}), true},
        {"a value by reference", fiveByReference, plat::CVariant(INT{5}), false},
    };
    for (const SCase& c : cases) {
        // differ starts opposite to the expected answer, so a call that leaves it unwritten fails
        // the check.
        bool differ = !c.differ;
        EXPECT_EQ(plat::VbValuesDiffer(c.left, c.right, differ), S_OK) << c.label;
        EXPECT_EQ(differ, c.differ) << c.label;
        bool swapped = !c.differ;
        // Each pair is also asked in reverse, so the answer must not depend on order.
        EXPECT_EQ(plat::VbValuesDiffer(c.right, c.left, swapped), S_OK) << c.label << " (swapped)";
        EXPECT_EQ(swapped, c.differ) << c.label << " (swapped)";
    }
}

TEST_F(VbValuesDifferTest, ErrorsAndObjectsCannotBeCompared)
{
    bool differ = false;
    // An error value beside a number is a type mismatch rather than a comparison.
    EXPECT_EQ(plat::VbValuesDiffer(plat::CVariant::Error(DISP_E_PARAMNOTFOUND), plat::CVariant(INT{1}), differ),
              VbError(kVbTypeMismatch))
        << "an error value";
    // An object is refused even beside Null, so the rule that Null never differs does not come
    // first.
    EXPECT_EQ(plat::VbValuesDiffer(plat::CVariant::Null(), plat::CVariant(static_cast<IDispatch*>(nullptr)), differ),
              VbError(kVbTypeMismatch))
        << "an object, even beside Null";
}
