/*
 * Exercises the font object through IFont and, as an automation client would, through IFontDisp by
 * name: default properties, one object shared by several holders with change notification, and
 * cloning, comparison and refused property values. A recording sink catches OnChanged calls in
 * order, so tests can compare the exact sequence of dispids.
 */
#include "platform/ui/ole/OleFont.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/ui/Painting.h"

#include <gtest/gtest.h>

#include <vector>

using plat::CComPtr;

namespace {

// A holder's sink: records which properties changed.
class CChangeLog final : public plat::CComObject<plat::CPlainRefCount, IPropertyNotifySink> {
public:
    // Appends in call order, so a repeated or missing notification shows up in the comparison.
    HRESULT OnChanged(DISPID id) override
    {
        changes.push_back(id);
        return S_OK;
    }
    // Never objects to an edit.
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }

    std::vector<DISPID> changes;
};

// A property put must name its single argument DISPID_PROPERTYPUT, which is why the DISPPARAMS
// below have one argument and one named id.
HRESULT PutByName(IDispatch* object, const char16_t* name, plat::CVariant value)
{
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // A failed name lookup is returned before Invoke is tried.
    if (HRESULT hr = object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id); FAILED(hr))
        return hr;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    return object->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

// Errors are ignored; on failure the caller gets the default-constructed variant.
plat::CVariant GetByName(IDispatch* object, const char16_t* name)
{
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
    DISPPARAMS none;
    plat::CVariant result;
    object->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    return result;
}

} // namespace

TEST(OleFont, ANewFontHasTheDefaultGuiFontsProperties)
{
    CComPtr<IFontDisp> font = plat::CreateFontObject(plat::CFontSpec{});
    ASSERT_TRUE(font);
    CComPtr<IFont> properties = font.As<IFont>();
    ASSERT_TRUE(properties);
    plat::CBstr name;
    properties->get_Name(name.Out());
    EXPECT_EQ(name.View(), u"MS Sans Serif");
    CY size{};
    properties->get_Size(&size);
    // 8.25 points × 10000 = 82500.
    EXPECT_EQ(size.int64, 82500) << "8.25 points as currency";
    BOOL bold = TRUE;
    properties->get_Bold(&bold);
    EXPECT_FALSE(bold);
    // The lowercase "size" must still resolve, so name lookup ignores case.
    const plat::CVariant sizeByName = GetByName(font.Get(), u"size");
    EXPECT_EQ(sizeByName.vt, VT_CY);
    EXPECT_EQ(GetByName(font.Get(), u"Bold").boolVal, VARIANT_FALSE);
}

TEST(OleFont, HoldersShareOneFontAndHearOfEveryChange)
{
    CComPtr<IFontDisp> font = plat::CreateFontObject(plat::CFontSpec{});
    CComPtr<IFont> first = font.As<IFont>();
    CComPtr<IFont> second = font.As<IFont>();
    CComPtr<CChangeLog> log = plat::CreateComObject<CChangeLog>();
    DWORD cookie = 0;
    ASSERT_EQ(first->AdviseChanges(log.Get(), &cookie), S_OK);

    HFONT before = nullptr;
    first->get_hFont(&before);
    // Set through the dispatch interface, then read through the second IFont pointer: all three
    // pointers reach one object.
    ASSERT_EQ(PutByName(font.Get(), u"Bold", plat::CVariant(true)), S_OK);
    BOOL bold = FALSE;
    second->get_Bold(&bold);
    EXPECT_TRUE(bold) << "the other holder sees it";
    HFONT after = nullptr;
    second->get_hFont(&after);
    EXPECT_NE(after, before) << "a new handle for the new properties";
    EXPECT_TRUE(plat::FontSpecOf(after).Bold());

    // Bold is already TRUE, so this put must send no notification; the expected list has
    // DISPID_FONT_BOLD only once.
    second->put_Bold(TRUE);
    // The double 12.0 must be turned into currency 120000, which is why pointSize reads 12.
    EXPECT_EQ(PutByName(font.Get(), u"Size", plat::CVariant(12.0)), S_OK) << "a number becomes currency";
    second->put_Name(plat::CBstr(u"Arial").Get());
    second->put_Charset(2);
    EXPECT_EQ(log->changes, (std::vector<DISPID>{DISPID_FONT_BOLD, DISPID_FONT_SIZE, DISPID_FONT_NAME,
                                                 DISPID_FONT_CHARSET}))
        << "setting a value it already has tells nobody";
    EXPECT_EQ(first->Spec().pointSize, 12.0f);

    EXPECT_EQ(first->UnadviseChanges(cookie), S_OK);
    // A cookie can be unadvised only once.
    EXPECT_EQ(first->UnadviseChanges(cookie), E_INVALIDARG);
    second->put_Italic(TRUE);
    EXPECT_EQ(log->changes.size(), 4u) << "no news after unadvising";
    // Only the test's own pointer still holds the log, so the font released its reference on
    // unadvise.
    EXPECT_EQ(log->RefCount(), 1) << "the font let go of the sink";
}

TEST(OleFont, ClonesAreIndependentAndCompareByProperties)
{
    FONTDESC description;
    description.lpstrName = const_cast<LPOLESTR>(u"Tahoma");
    // 100000 ten-thousandths is 10 points; weight 700 is what makes Bold() true.
    description.cySize.int64 = 100000;
    description.sWeight = 700;
    description.fUnderline = TRUE;
    CComPtr<IFont> font;
    ASSERT_EQ(OleCreateFontIndirect(&description, IFont::kIid, font.OutVoid()), S_OK);
    const plat::CFontSpec spec = font->Spec();
    EXPECT_EQ(spec.face, u"Tahoma");
    EXPECT_EQ(spec.pointSize, 10.0f);
    EXPECT_TRUE(spec.Bold());
    EXPECT_TRUE(spec.underline);

    CComPtr<IFont> copy;
    ASSERT_EQ(font->Clone(copy.Out()), S_OK);
    EXPECT_EQ(font->IsEqual(copy.Get()), S_OK);
    copy->put_Strikethrough(TRUE);
    EXPECT_EQ(font->IsEqual(copy.Get()), S_FALSE);
    BOOL strike = TRUE;
    font->get_Strikethrough(&strike);
    EXPECT_FALSE(strike) << "the original is untouched";

    struct Case {
        const char* label;
        HRESULT result;
    };
    CY zero{};
    const Case refused[] = {
        {"empty name", font->put_Name(plat::CBstr(u"").Get())},
        {"zero size", font->put_Size(zero)},
        {"weight above 1000", font->put_Weight(1001)},
    };
    for (const Case& c : refused)
        EXPECT_EQ(c.result, E_INVALIDARG) << c.label;
    // Each of the three puts was refused without changing any property.
    EXPECT_TRUE(font->Spec() == spec) << "refused changes change nothing";
}
