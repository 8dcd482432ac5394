/*
 * Tests the SAFEARRAY functions: creation, element type and size, locking through AccessData,
 * Redim growing and shrinking, bounds checks, memory layout for several dimensions, owned copies
 * of BSTR and VARIANT elements, and building an array as a descriptor followed by its data.
 */
#include "platform/com/SafeArray.h"

#include "platform/com/Variant.h"
#include "testsupport/platform/ComTest.h"

using SafeArrayTest = CComTest;

TEST_F(SafeArrayTest, VectorOfBytesWithAccessAndRedim)
{
    // This is a one-dimensional array of 3 bytes with lower bound 0.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 3);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(array), 1u);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
    EXPECT_EQ(vt, VT_UI1);

    BYTE* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)), S_OK);
    data[0] = 1, data[1] = 2, data[2] = 3;
    // While AccessData holds the lock, both Destroy and Redim refuse with DISP_E_ARRAYISLOCKED.
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    SAFEARRAYBOUND bigger{5, 0};
    EXPECT_EQ(SafeArrayRedim(array, &bigger), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnaccessData(array), S_OK);
    // Each Unaccess must match one Access; an extra call gives E_UNEXPECTED.
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED);

    // Growing from 3 to 5 elements moves the upper bound to 4. The new elements are zero and the
    // first three are kept.
    ASSERT_EQ(SafeArrayRedim(array, &bigger), S_OK);
    LONG upper = 0;
    SafeArrayGetUBound(array, 1, &upper);
    EXPECT_EQ(upper, 4);
    LONG index = 4;
    BYTE value = 9;
    ASSERT_EQ(SafeArrayGetElement(array, &index, &value), S_OK);
    EXPECT_EQ(value, 0) << "added elements start empty";
    index = 2;
    ASSERT_EQ(SafeArrayGetElement(array, &index, &value), S_OK);
    EXPECT_EQ(value, 3) << "kept elements keep their values";
    index = 5;
    // Index 5 is past the upper bound 4.
    EXPECT_EQ(SafeArrayGetElement(array, &index, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST_F(SafeArrayTest, TwoDimensionsLeftmostIndexVariesFastest)
{
    // Each bound is given as {count, lower bound}, so this array is 2 by 3 with both dimensions
    // starting at 0.
    const SAFEARRAYBOUND bounds[] = {{2, 0}, {3, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(array, nullptr);
    LONG upper = 0;
    SafeArrayGetUBound(array, 1, &upper);
    EXPECT_EQ(upper, 1);
    SafeArrayGetUBound(array, 2, &upper);
    EXPECT_EQ(upper, 2);
    EXPECT_EQ(SafeArrayGetUBound(array, 3, &upper), DISP_E_BADINDEX);
    for (LONG j = 0; j < 3; ++j)
        for (LONG i = 0; i < 2; ++i) {
            const LONG indices[] = {i, j};
            LONG value = 10 * i + j;
            ASSERT_EQ(SafeArrayPutElement(array, indices, &value), S_OK);
        }
    // The element at (i, j) sits at offset i + 2 * j. So (1,0), holding 10, is at offset 1, and
    // (0,1), holding 1, is at offset 2.
    const LONG* data = static_cast<const LONG*>(array->pvData);
    EXPECT_EQ(data[1], 10) << "(1,0)";
    EXPECT_EQ(data[2], 1) << "(0,1)";

    SAFEARRAYBOUND fewerColumns{1, 0};
    // Redim changes only the last dimension, cutting dimension 2 from three elements to one.
    ASSERT_EQ(SafeArrayRedim(array, &fewerColumns), S_OK);
    SafeArrayGetUBound(array, 2, &upper);
    EXPECT_EQ(upper, 0);
    SafeArrayDestroy(array);
}

TEST_F(SafeArrayTest, StringAndVariantElementsAreOwnedAndCopied)
{
    SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 1, 2);
    LONG index = 1;
    plat::CBstr text(u"first");
    // PutElement stores its own copy of the BSTR, and GetElement returns a further copy that the
    // caller must free.
    ASSERT_EQ(SafeArrayPutElement(strings, &index, text.Get()), S_OK);
    BSTR out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(strings, &index, &out), S_OK);
    EXPECT_NE(out, text.Get());
    EXPECT_EQ(plat::BstrView(out), u"first");
    SysFreeString(out);
    index = 0;
    EXPECT_EQ(SafeArrayPutElement(strings, &index, text.Get()), DISP_E_BADINDEX) << "lower bound 1";

    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    plat::CVariant value(u"inside");
    index = 1;
    ASSERT_EQ(SafeArrayPutElement(variants, &index, &value), S_OK);
    SAFEARRAY* copy = nullptr;
    // SafeArrayCopy copies the variant elements together with their strings, so the copy can be
    // changed and destroyed on its own.
    ASSERT_EQ(SafeArrayCopy(variants, &copy), S_OK);
    plat::CVariant fromCopy;
    ASSERT_EQ(SafeArrayGetElement(copy, &index, &fromCopy), S_OK);
    EXPECT_EQ(plat::BstrView(fromCopy.bstrVal), u"inside");
    SAFEARRAYBOUND shorter{1, 0};
    ASSERT_EQ(SafeArrayRedim(copy, &shorter), S_OK) << "the dropped string is freed";

    EXPECT_EQ(SafeArrayDestroy(strings), S_OK);
    EXPECT_EQ(SafeArrayDestroy(variants), S_OK);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST_F(SafeArrayTest, DescriptorThenDataAsStreamReadersBuildThem)
{
    SAFEARRAY* array = nullptr;
    ASSERT_EQ(SafeArrayAllocDescriptor(1, &array), S_OK);
    // The element size must be set before AllocData, because the data size comes from cbElements
    // times the element count: 1 * 4 = 4 bytes here.
    array->cbElements = 1;
    array->rgsabound[0] = {4, 0};
    ASSERT_EQ(SafeArrayAllocData(array), S_OK);
    static_cast<BYTE*>(array->pvData)[3] = 7;
    // Creation refuses VT_VOID as an element type and returns null.
    EXPECT_EQ(SafeArrayCreate(VT_VOID, 1, &array->rgsabound[0]), nullptr) << "no arrays of that type";
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}
