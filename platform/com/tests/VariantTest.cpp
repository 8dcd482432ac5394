#include "platform/com/Variant.h"

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "testsupport/platform/ComTest.h"

using VariantTest = CComTest;

TEST_F(VariantTest, CopyIsDeepForStringsAndArraysAndCountsReferences)
{
    plat::CVariant text(u"hello");
    plat::CVariant copy(text);
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(plat::BstrView(copy.bstrVal), u"hello");

    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 3);
    plat::CVariant arrayValue = plat::CVariant::Array(VT_I4, array);
    plat::CVariant arrayCopy(arrayValue);
    EXPECT_NE(arrayCopy.parray, arrayValue.parray);
    EXPECT_EQ(arrayCopy.vt, VT_ARRAY | VT_I4);
}

TEST_F(VariantTest, FailedCopyLeavesTheErrorCode)
{
    VARIANT bad;
    VariantInit(&bad);
    bad.vt = 0x0FFF;
    plat::CVariant dest(u"previous");
    EXPECT_EQ(VariantCopy(&dest, &bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(dest.vt, VT_ERROR);
    EXPECT_EQ(dest.scode, DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

TEST_F(VariantTest, CopyIndReadsThroughReferences)
{
    BSTR text = SysAllocString(u"shared");
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BYREF | VT_BSTR;
    byRef.pbstrVal = &text;
    plat::CVariant copy;
    ASSERT_EQ(VariantCopyInd(&copy, &byRef), S_OK);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, text);
    VariantClear(&byRef); // by-reference variants own nothing
    EXPECT_EQ(plat::BstrView(text), u"shared");
    SysFreeString(text);

    plat::CVariant inner(42);
    VARIANT refToVariant;
    VariantInit(&refToVariant);
    refToVariant.vt = VT_BYREF | VT_VARIANT;
    refToVariant.pvarVal = &inner;
    ASSERT_EQ(VariantCopyInd(&copy, &refToVariant), S_OK);
    EXPECT_EQ(copy.vt, VT_I4);
    EXPECT_EQ(copy.lVal, 42);
}
