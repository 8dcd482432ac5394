/*
 * Checks how a hosted control and the property-bag helper persist values. CPersistenceTest
 * registers the Test.X class for each test, sites fresh instances in a recording container and
 * clears that container's bag afterwards. A control saves only the entries that differ from their
 * defaults, and loading reads missing entries back as defaults. Fonts go into the bag as one
 * delimited text, bitmaps as a byte array and icons as bytes that keep their transparency;
 * malformed entries are refused with runtime errors, whose pending details each test takes away.
 */
#include "platform/com/ClassTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Picture.h"
#include "platform/ui/host/PropertyBagFace.h"
#include "platform/ui/host/testing/RecordingContainer.h"
#include "platform/ui/host/testing/TestControl.h"
#include "platform/ui/ole/OlePicture.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

using plat::testing::CRecordingContainer;
using plat::testing::CTestX;

namespace {

class CPersistenceTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // The cookie is kept so TearDown can revoke exactly this registration, and a later test
        // can register the class again.
        m_cookie = CTestX::Register();
    }
    void TearDown() override
    {
        plat::CClassTable::RevokeInProcess(m_cookie);
        // Emptying the bag keeps one test's entries from showing up in the next test's Entries()
        // or Journal().
        m_container.ClearBag();
        CComTest::TearDown();
    }

    // A Test.X sited in the recording container.
    plat::CComPtr<IHostedControl> Sited()
    {
        plat::CComPtr<IHostedControl> control;
        EXPECT_EQ(plat::CreateInstanceByName(CTestX::kProgId, IHostedControl::kIid, control.OutVoid()), S_OK);
        // The site has to be set before InitNew or Load, because ambient values such as the back
        // colour come from the container.
        control->SetSite(&m_container);
        return control;
    }
    static CTestX& TestX(const plat::CComPtr<IHostedControl>& control) { return *dynamic_cast<CTestX*>(control.Get()); }

    CTestRegistry m_registry;
    DWORD m_cookie = 0;
    CRecordingContainer m_container;
};

} // namespace

TEST_F(CPersistenceTest, OnlyEntriesThatDifferFromTheirDefaultsAreWritten)
{
    auto control = Sited();
    ASSERT_EQ(control->InitNew(), S_OK);
    ASSERT_EQ(control->Save(m_container.Bag(), TRUE), S_OK);
    // After InitNew every property holds its default, so a save with nothing changed produces no
    // entries at all.
    EXPECT_TRUE(m_container.Entries().empty()) << "a new control writes nothing";

    TestX(control).SetValue(5);
    // IsDirty answers S_OK for changed and S_FALSE for unchanged, the usual persistence
    // convention.
    EXPECT_EQ(control->IsDirty(), S_OK) << "PropertyChanged marks it changed";
    ASSERT_EQ(control->Save(m_container.Bag(), TRUE), S_OK);
    // Save was called with TRUE for clearing the dirty flag, so the control counts as unchanged
    // again.
    EXPECT_EQ(control->IsDirty(), S_FALSE) << "saved";
    // Dispid 2 is the Value member; its change notice comes before the write, and Caption and
    // BackColor are not written because they still hold their defaults.
    EXPECT_EQ(m_container.Journal(), (std::vector<std::u16string>{u"notice 2", u"write Value"}))
        << "the notice with the member's dispid, then the one entry that differs";
    // Close comes before the site is cleared, the same teardown order every test here uses.
    control->Close();
    control->SetSite(nullptr);
}

TEST_F(CPersistenceTest, ALoadedControlReadsItsEntriesBackAndMissingOnesAsDefaults)
{
    {
        auto writer = Sited();
        writer->InitNew();
        TestX(writer).SetCaption(u"Pump 1");
        TestX(writer).SetBackColor(RGB(1, 2, 3));
        writer->Save(m_container.Bag(), TRUE);
        writer->Close();
        writer->SetSite(nullptr);
    }
    auto reader = Sited();
    ASSERT_EQ(reader->Load(m_container.Bag()), S_OK);
    EXPECT_EQ(TestX(reader).Caption(), u"Pump 1");
    EXPECT_EQ(TestX(reader).Value(), 0) << "not written, read as its default";
    EXPECT_EQ(TestX(reader).BackColor(), static_cast<OLE_COLOR>(RGB(1, 2, 3)));
    EXPECT_EQ(CTestX::Journal().back(), u"ReadProperties");
    reader->Close();
    reader->SetSite(nullptr);
}

TEST_F(CPersistenceTest, AnAmbientBackColourIsTheDefaultAndNotWritten)
{
    // Setting the ambient colour before the control is sited makes it the colour InitNew takes as
    // the default.
    m_container.Ambient().backColor = RGB(9, 9, 9);
    auto control = Sited();
    control->InitNew();
    EXPECT_EQ(TestX(control).BackColor(), static_cast<OLE_COLOR>(RGB(9, 9, 9)));
    control->Save(m_container.Bag(), TRUE);
    // The back colour equals its ambient default, so nothing differs and nothing is written.
    EXPECT_TRUE(m_container.Entries().empty());
    control->Close();
    control->SetSite(nullptr);
}

TEST_F(CPersistenceTest, FontsTravelAsOneTextOfOurOwn)
{
    plat::CPropertyBagFace bag(m_container.Bag());
    plat::CFontSpec font;
    font.face = u"Arial; Narrow";
    font.pointSize = 9.75f;
    font.weight = 700;
    font.italic = true;
    font.strikeout = true;
    ASSERT_EQ(bag.WriteFont(u"Font", font, plat::CFontSpec{}), S_OK);
    ASSERT_EQ(m_container.Entries().size(), 1u);
    // The fields are point size, weight, a three-character flag field (i for italic, s for
    // strikeout, a dash for each flag not set) and then the face. The face comes last, so it may
    // hold a semicolon of its own.
    EXPECT_EQ(std::u16string_view(m_container.Entries()[0].second.bstrVal), u"9.75;700;i-s;Arial; Narrow");
    plat::CFontSpec read;
    ASSERT_EQ(bag.ReadFont(u"Font", plat::CFontSpec{}, &read), S_OK);
    EXPECT_EQ(read, font);
    ASSERT_EQ(bag.ReadFont(u"Missing", font, &read), S_OK);
    EXPECT_EQ(read, font) << "the default";
    // With the value equal to the default, WriteFont adds no entry; the count stays at the one
    // font written above.
    ASSERT_EQ(bag.WriteFont(u"Same", plat::CFontSpec{}, plat::CFontSpec{}), S_OK);
    EXPECT_EQ(m_container.Entries().size(), 1u) << "a default font is not written";

    const char16_t* bad[] = {
        u"", u"8;400;---", u"x;400;---;Arial", u"8;400;--;Arial", u"-1;400;---;Arial", u"8;;---;Arial"};
    for (const char16_t* text : bad) {
        plat::CVariant value(text);
        m_container.Bag()->Write(u"Bad", &value);
        EXPECT_EQ(bag.ReadFont(u"Bad", plat::CFontSpec{}, &read), VbError(380)) << std::u16string_view(text).size();
        plat::SErrorDetails details;
        // Taking the details clears the error left by the refused read, so it cannot be mistaken
        // for the next case's error.
        plat::TakeErrorDetails(details);
    }
}

TEST_F(CPersistenceTest, PicturesTravelAsBmpBytes)
{
    plat::CPropertyBagFace bag(m_container.Bag());
    // The empty picture counts as the default, so no entry is written for it.
    ASSERT_EQ(bag.WritePicture(u"Picture", plat::EmptyPicture().Get()), S_OK);
    EXPECT_TRUE(m_container.Entries().empty()) << "the empty picture is not written";

    plat::CPicture pixels(3, 2);
    pixels.Fill(0, 0, 3, 2, plat::CPicture::Opaque(RGB(200, 10, 10)));
    PICTDESC description;
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = plat::CreateBitmapFromPicture(pixels);
    plat::CComPtr<IPictureDisp> picture;
    // Passing TRUE gives the picture object ownership of the bitmap handle, so the handle is
    // released together with the picture.
    ASSERT_EQ(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid()), S_OK);
    ASSERT_EQ(bag.WritePicture(u"Picture", picture.Get()), S_OK);
    ASSERT_EQ(m_container.Entries().size(), 1u);
    // A bitmap is stored as a byte array rather than as a text or an object reference.
    EXPECT_EQ(m_container.Entries()[0].second.vt, VT_ARRAY | VT_UI1);

    plat::CComPtr<IPictureDisp> read;
    ASSERT_EQ(bag.ReadPicture(u"Picture", read.Out()), S_OK);
    plat::CComPtr<IPicture> readPixels;
    ASSERT_EQ(read.QueryInterface(readPixels), S_OK);
    ASSERT_NE(readPixels->Pixels(), nullptr);
    EXPECT_EQ(readPixels->Pixels()->Width(), 3);
    // Pixel (2, 1) is the bottom-right corner of the 3 × 2 picture, so every pixel of the fill
    // came back.
    EXPECT_EQ(readPixels->Pixels()->Pixel(2, 1), plat::CPicture::Opaque(RGB(200, 10, 10)));

    plat::CVariant notBmp(u"not a picture");
    m_container.Bag()->Write(u"Broken", &notBmp);
    plat::CComPtr<IPictureDisp> broken;
    // A text entry cannot be read as picture bytes, so the read fails with error 481, Invalid
    // picture.
    EXPECT_EQ(bag.ReadPicture(u"Broken", broken.Out()), VbError(481));
    plat::SErrorDetails details;
    plat::TakeErrorDetails(details);
    plat::CComPtr<IPictureDisp> missing;
    // A missing entry is no error: it reads as S_OK and gives the empty picture checked below.
    ASSERT_EQ(bag.ReadPicture(u"Missing", missing.Out()), S_OK);
    SHORT type = -1;
    plat::CComPtr<IPicture> missingPicture;
    missing.QueryInterface(missingPicture);
    missingPicture->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_NONE) << "a missing picture reads as the empty one";
}

TEST_F(CPersistenceTest, IconsTravelAsIconFileBytesWithTheirTransparency)
{
    plat::CPropertyBagFace bag(m_container.Bag());
    auto pixels = std::make_shared<plat::CPicture>(4, 3);
    // Column 0 is left unfilled, so the icon has transparent pixels to carry through the round
    // trip.
    pixels->Fill(1, 0, 4, 3, plat::CPicture::Opaque(RGB(0, 0, 255)));
    PICTDESC description;
    description.picType = PICTYPE_ICON;
    description.icon.hicon = plat::CreateIconFromPicture(pixels);
    plat::CComPtr<IPictureDisp> icon;
    ASSERT_EQ(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, icon.OutVoid()), S_OK);
    ASSERT_EQ(bag.WritePicture(u"Icon", icon.Get()), S_OK);
    ASSERT_EQ(m_container.Entries().size(), 1u) << "written";

    plat::CComPtr<IPictureDisp> read;
    ASSERT_EQ(bag.ReadPicture(u"Icon", read.Out()), S_OK);
    plat::CComPtr<IPicture> readPixels;
    ASSERT_EQ(read.QueryInterface(readPixels), S_OK);
    SHORT type = -1;
    readPixels->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_ICON) << "an icon again";
    ASSERT_NE(readPixels->Pixels(), nullptr);
    // Pixel (0, 1) lies in the unfilled first column.
    EXPECT_EQ(readPixels->Pixels()->Pixel(0, 1), plat::CPicture::kTransparent) << "a transparent pixel stays transparent";
    EXPECT_EQ(readPixels->Pixels()->Pixel(3, 2), plat::CPicture::Opaque(RGB(0, 0, 255))) << "an opaque one keeps its colour";
}
