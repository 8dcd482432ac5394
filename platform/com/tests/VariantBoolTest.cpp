/*
 * Checks that IsTrue reads any VARIANT_BOOL other than VARIANT_FALSE as true, and that AnswerBool
 * writes VARIANT_TRUE or VARIANT_FALSE and refuses a null out-pointer.
 */
#include "platform/com/VariantBool.h"

#include <gtest/gtest.h>

TEST(VariantBoolTest, AnyValueButFalseReadsAsTrue)
{
    EXPECT_FALSE(plat::IsTrue(VARIANT_FALSE));
    EXPECT_TRUE(plat::IsTrue(VARIANT_TRUE));
    EXPECT_TRUE(plat::IsTrue(static_cast<VARIANT_BOOL>(1))) << "1, as C callers pass it";
}

TEST(VariantBoolTest, TrueIsAnsweredAsMinusOne)
{
    // Starting from VARIANT_FALSE lets the first check see that a write happened.
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(plat::AnswerBool(&result, true), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE) << "true";
    EXPECT_EQ(plat::AnswerBool(&result, false), S_OK);
    EXPECT_EQ(result, VARIANT_FALSE) << "false";
    EXPECT_EQ(plat::AnswerBool(nullptr, true), E_POINTER) << "no place for the answer";
}
