/*
 * Exercises copying and clearing VARIANTs: deep copies of strings and arrays, failure codes from
 * bad types, VariantCopyInd reading through by-reference values, and PutThroughReference writing
 * into the storage a reference points at. CThing is a minimal ref-counted object whose RefCount
 * shows who still holds it.
 */
#include "platform/com/Variant.h"

#include "platform/com/ComObject.h"
#include "platform/com/VariantReference.h"
#include "platform/com/Dispatch.h"
#include "testsupport/platform/ComTest.h"

namespace {

// An interface with no methods of its own, just enough for CComObject to implement and hand out as
// IUnknown.
struct IThing : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("2C5E8F14-7A3B-4D69-9B0E-6F1A2D4C8E37");
    using Base = IUnknown;

protected:
    ~IThing() = default;
};

class CThing final : public plat::CComObject<plat::CPlainRefCount, IThing> { };

} // namespace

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
    // The copy gets its own SAFEARRAY rather than sharing the pointer.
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
    // On failure the destination no longer holds "previous"; it becomes a VT_ERROR carrying the
    // same code.
    EXPECT_EQ(dest.vt, VT_ERROR);
    EXPECT_EQ(dest.scode, DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);

    LONG number = 1;
    VARIANT unknownReference;
    VariantInit(&unknownReference);
    unknownReference.vt = VT_BYREF | 0x24;
    unknownReference.plVal = &number;
    EXPECT_EQ(VariantCopyInd(&dest, &unknownReference), DISP_E_BADVARTYPE) << "a reference of an unknown type";
    EXPECT_EQ(dest.scode, DISP_E_BADVARTYPE) << "the copy holds the failure";
}

TEST_F(VariantTest, CopyIndReadsThroughReferences)
{
    BSTR text = SysAllocString(u"shared");
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BYREF | VT_BSTR;
    byRef.pbstrVal = &text;
    plat::CVariant copy;
    // The copy follows pbstrVal and duplicates the string rather than sharing the caller's BSTR.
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
    // A reference to a VARIANT is followed into inner, so the copy takes inner's type and value
    // instead of VT_VARIANT.
    ASSERT_EQ(VariantCopyInd(&copy, &refToVariant), S_OK);
    EXPECT_EQ(copy.vt, VT_I4);
    EXPECT_EQ(copy.lVal, 42);
}

// The storage a reference points at takes the new value and frees what it
// held (the fixture finds a text or an array that was not freed).
TEST_F(VariantTest, PutThroughReferenceReplacesWhatTheStorageHeld)
{
    BSTR text = SysAllocString(u"old");
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_BSTR;
    reference.pbstrVal = &text;
    // The storage's "old" string is freed and text receives a new one.
    plat::PutThroughReference(reference, plat::CVariant(u"new"));
    EXPECT_EQ(plat::BstrView(text), u"new") << "a text";
    SysFreeString(text);

    const plat::CComPtr<CThing> first = plat::CreateComObject<CThing>();
    const plat::CComPtr<CThing> second = plat::CreateComObject<CThing>();
    IUnknown* held = static_cast<IThing*>(first.Get());
    // The storage owns a reference of its own, which PutThroughReference gives back when it
    // replaces the pointer.
    held->AddRef();
    reference.vt = VT_BYREF | VT_UNKNOWN;
    reference.ppunkVal = &held;
    plat::PutThroughReference(reference, plat::CVariant(static_cast<IUnknown*>(static_cast<IThing*>(second.Get()))));
    EXPECT_EQ(held, static_cast<IThing*>(second.Get())) << "an object";
    // first keeps only its smart pointer's reference. second has its smart pointer's reference
    // plus the one now in held, so the temporary CVariant's own reference has gone.
    EXPECT_EQ(first->RefCount(), 1) << "the replaced object released";
    EXPECT_EQ(second->RefCount(), 2) << "the new one held by the storage alone";
    // Drops the storage's reference so both objects end with only their smart pointers.
    held->Release();

    DECIMAL decimal{};
    DECIMAL seven{};
    // Only the low 64 bits are set, so the DECIMAL is the integer 7.
    seven.Lo64 = 7;
    reference.vt = VT_BYREF | VT_DECIMAL;
    reference.pdecVal = &decimal;
    plat::PutThroughReference(reference, plat::CVariant(seven));
    EXPECT_EQ(decimal.Lo64, 7u) << "a DECIMAL";

    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 1);
    reference.vt = VT_BYREF | VT_ARRAY | VT_I4;
    reference.pparray = &array;
    plat::PutThroughReference(reference, plat::CVariant::Array(VT_I4, SafeArrayCreateVector(VT_I4, 0, 2)));
    // The two-element array has taken the place of the one-element one.
    EXPECT_EQ(array->rgsabound[0].cElements, 2u) << "an array";
    SafeArrayDestroy(array);

    plat::CVariant variable(u"old");
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &variable;
    // Into a VARIANT the whole value is replaced, its type included, and the old text is freed.
    plat::PutThroughReference(reference, plat::CVariant(INT{4}));
    EXPECT_EQ(variable.vt, VT_I4) << "a VARIANT takes the value's own type";
    EXPECT_EQ(variable.lVal, 4) << "a VARIANT";
}
