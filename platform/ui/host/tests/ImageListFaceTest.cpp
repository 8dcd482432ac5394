/*
 * Tests the image list face through script dispatch, the way a script would use it. Each test adds
 * one image list face to the fixture's picture box and wraps its object in a script client. The
 * tests then reach ListImages, its items and the face's own properties by name with Get, Put and
 * Call. The first test adds a two-colour strip and checks three things: the first image fixes the
 * list's size, an item gives back a bitmap with the source's pixels, and adds that fail leave
 * nothing behind. The second checks how indexes shift after a removal, that a removed item's held
 * object fails with a subscript error, and that a held item extracts itself as an icon.
 */
#include "platform/ui/Picture.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/ImageListFace.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/tests/HostTestSupport.h"
#include "platform/ui/ole/OlePicture.h"
#include "testsupport/platform/ScriptClient.h"

#include <memory>

namespace {

// A 32 × 128 strip, green on the left and yellow on the right, as an icon picture.
plat::CComPtr<IPictureDisp> IndicatorStrip()
{
    // 32 wide and 128 tall. The two fills meet at column 16, so column 20 is yellow and column 4
    // is green, which are the columns the tests probe.
    auto strip = std::make_shared<plat::CPicture>(32, 128);
    strip->Fill(0, 0, 16, 128, plat::CPicture::Opaque(RGB(0, 255, 0)));
    strip->Fill(16, 0, 32, 128, plat::CPicture::Opaque(RGB(255, 255, 0)));
    return IconPictureOf(std::move(strip));
}

} // namespace

class CImageListFaceTest : public CHostTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because Controls().Add below needs the registry, the site and
        // the form it creates.
        CHostTest::SetUp();
        plat::CExtender* child = nullptr;
        // A fatal failure here ends SetUp before child is used, and gtest then skips the test
        // body.
        ASSERT_EQ(Form().Controls().Add(plat::CImageListFace::kKind, u"SmallIndicatorImg", nullptr, &child), S_OK);
        // The control's dispatch is wrapped so that the tests name properties and methods as
        // strings, as a script would.
        m_images = CScriptObject(plat::CComPtr<IDispatch>(child->Object()));
    }

    CScriptObject m_images;
};

TEST_F(CImageListFaceTest, ListImagesGiveTheirPictureBackAtTheListsSize)
{
    const CScriptObject images = m_images.Get(u"ListImages").Object();
    const auto strip = IndicatorStrip();
    // The leading argument is passed as missing, so only the key "strip" and the picture are
    // given.
    const SScriptResult added = images.Call(u"Add", {plat::CVariant::Missing(), u"strip", plat::CVariant(strip.Get())});
    ASSERT_EQ(added.hr, S_OK);
    EXPECT_EQ(images.Get(u"Count").value.lVal, 1);
    // The strip is 32 × 128, and with the list empty until now, that becomes the list's image
    // size.
    EXPECT_EQ(m_images.Get(u"ImageWidth").value.iVal, 32) << "the first picture sets the size";
    EXPECT_EQ(m_images.Get(u"ImageHeight").value.iVal, 128);
    // The list now holds an image, so a new ImageWidth is refused.
    EXPECT_NE(m_images.Put(u"ImageWidth", static_cast<SHORT>(16)), S_OK) << "fixed once the list holds images";

    // Items are counted from 1: item 1 is the strip just added. Item 2 fails further down while
    // Count is 1.
    const SScriptResult picture = images.Get(u"Item", {1}).Object().Get(u"Picture");
    ASSERT_EQ(picture.hr, S_OK);
    plat::CComPtr<IPicture> pixels;
    // The Picture property comes back as a dispatch pointer, which is queried for IPicture to
    // reach its type and its pixels.
    ASSERT_EQ(picture.value.pdispVal->QueryInterface(IPicture::kIid, pixels.OutVoid()), S_OK);
    SHORT type = 0;
    pixels->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_BITMAP);
    ASSERT_NE(pixels->Pixels(), nullptr);
    EXPECT_EQ(pixels->Pixels()->Width(), 32);
    EXPECT_EQ(pixels->Pixels()->Height(), 128);
    // Column 20 falls in the right half, columns 16 to 31, which was filled yellow.
    EXPECT_EQ(pixels->Pixels()->Pixel(20, 100), plat::CPicture::Opaque(RGB(255, 255, 0))) << "the yellow column";
    EXPECT_EQ(std::u16string(images.Get(u"Item", {u"strip"}).Object().Get(u"Key").value.bstrVal), u"strip");
    EXPECT_NE(m_images.Get(u"hImageList").value.llVal, 0);

    // The same key again is refused, even with a valid picture.
    EXPECT_NE(images.Call(u"Add", {plat::CVariant::Missing(), u"strip", plat::CVariant(strip.Get())}).hr, S_OK)
        << "a key in use";
    // The face's own object is passed where a picture is expected.
    EXPECT_NE(images.Call(u"Add", {plat::CVariant::Missing(), u"other", plat::CVariant(m_images.Get())}).hr, S_OK)
        << "not a picture";
    EXPECT_EQ(images.Get(u"Count").value.lVal, 1) << "failed adds leave nothing behind";
    EXPECT_NE(images.Get(u"Item", {2}).hr, S_OK);
}

TEST_F(CImageListFaceTest, AHeldImageStaysItsOwnAfterARemovalAndGivesItselfAsAnIcon)
{
    const CScriptObject images = m_images.Get(u"ListImages").Object();
    const auto strip = IndicatorStrip();
    const auto missing = plat::CVariant::Missing();
    // The same strip goes in three times under three keys, so only the keys tell the images apart.
    for (const char16_t* key : {u"first", u"second", u"third"})
        ASSERT_EQ(images.Call(u"Add", {missing, key, plat::CVariant(strip.Get())}).hr, S_OK);
    // Item objects are taken by index and by key before the removal, to see how held objects
    // follow the changes.
    const CScriptObject first = images.Get(u"Item", {1}).Object();
    const CScriptObject third = images.Get(u"Item", {u"third"}).Object();

    ASSERT_EQ(images.Call(u"Remove", {u"second"}).hr, S_OK);
    EXPECT_EQ(images.Get(u"Count").value.lVal, 2);
    // Before the removal "third" had index 3; with "second" gone, it moves to 2.
    EXPECT_EQ(third.Get(u"Index").value.lVal, 2) << "moved up with the removal";
    EXPECT_EQ(std::u16string(third.Get(u"Key").value.bstrVal), u"third");
    // The hImageList value is read as a 64-bit number and cast back to the native handle. Its own
    // image count must follow the removal.
    EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(m_images.Get(u"hImageList").value.llVal)), 2)
        << "the image list follows";
    // Index 1 is "first", so the held object `first` now refers to a removed image.
    ASSERT_EQ(images.Call(u"Remove", {1}).hr, S_OK);
    EXPECT_EQ(first.Get(u"Key").hr, VbError(plat::kVbSubscriptOutOfRange)) << "a removed image's object";
    EXPECT_EQ(first.Get(u"Picture").hr, VbError(plat::kVbSubscriptOutOfRange));
    // "second" went in the removal above, so a second Remove by that key fails.
    EXPECT_NE(images.Call(u"Remove", {u"second"}).hr, S_OK) << "a key no longer there";

    const SScriptResult icon = third.Call(u"ExtractIcon");
    ASSERT_EQ(icon.hr, S_OK);
    plat::CComPtr<IPicture> pixels;
    ASSERT_EQ(icon.value.pdispVal->QueryInterface(IPicture::kIid, pixels.OutVoid()), S_OK);
    SHORT type = 0;
    pixels->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_ICON);
    ASSERT_NE(pixels->Pixels(), nullptr);
    // Pixel (4, 4) lies in the left half of the strip, the green one, so the icon keeps the
    // source's pixels.
    EXPECT_EQ(pixels->Pixels()->Pixel(4, 4), plat::CPicture::Opaque(RGB(0, 255, 0))) << "the green column";
    EXPECT_EQ(first.Call(u"ExtractIcon").hr, VbError(plat::kVbSubscriptOutOfRange));
}
