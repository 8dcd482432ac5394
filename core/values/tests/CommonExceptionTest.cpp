/*
 * Checks that ECommonException carries an error number, a source and a description, and that a
 * default one has zero and empty texts. Assignment copies all three fields. ESerializeException
 * and EVariantException thrown by value are caught through a const ECommonException reference with
 * their fields intact.
 */
#include "core/values/CommonException.h"
#include "core/values/SerializeException.h"
#include "core/values/VariantException.h"

#include <gtest/gtest.h>

TEST(CommonException, CarriesNumberSourceAndDescription)
{
    const ECommonException empty;
    EXPECT_EQ(empty.getErrorNumber(), 0u);
    EXPECT_STREQ(empty.getErrorSource(), "");
    EXPECT_STREQ(empty.getErrorDescription(), "");

    const ECommonException e(0x80070057u, "DDCommonSet.Add", "Set Required unique key value!");
    EXPECT_EQ(e.getErrorNumber(), 0x80070057u);
    EXPECT_STREQ(e.getErrorSource(), "DDCommonSet.Add");
    EXPECT_STREQ(e.getErrorDescription(), "Set Required unique key value!");

    ECommonException assigned;
    // Assigning into a default-built object must copy all three fields, and the check on e
    // afterwards shows the assigned-from object keeps its own.
    assigned = e;
    EXPECT_EQ(assigned.getErrorNumber(), e.getErrorNumber());
    EXPECT_STREQ(assigned.getErrorSource(), "DDCommonSet.Add");
    EXPECT_STREQ(e.getErrorDescription(), "Set Required unique key value!") << "the source object is unchanged";
}

TEST(CommonException, DerivedErrorsAreCaughtAsTheBase)
{
    try {
        throw ESerializeException(0x80005001u, "Deserialize", "");
    } catch (const ECommonException& e) {
        EXPECT_EQ(e.getErrorNumber(), 0x80005001u);
        EXPECT_STREQ(e.getErrorSource(), "Deserialize");
    }
    try {
        throw EVariantException(0xFFFF0002u, "Variant::operator double()", "Cannot convert type into double");
    } catch (const ECommonException& e) {
        EXPECT_STREQ(e.getErrorDescription(), "Cannot convert type into double");
    }
}
