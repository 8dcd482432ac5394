// The state image list through its automation face, as the panels and the
// page stack call it: the built-in pictures from the module's resources,
// storing, replacing and removing pictures, the next free id, the errors of
// each failure, and the placeholder it paints.
#include "widgets/edit/KVXImageList.h"

#include "platform/com/ErrorInfo.h"
#include "platform/ui/Icons.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/host/TopLevelSite.h"
#include "platform/ui/ole/OlePicture.h"
#include "testsupport/platform/ScriptClient.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/edit/FieldwidgetsLib.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/tests/WidgetTest.h"

#include <string>
#include <vector>

namespace {

// Each test gets a fresh store, so every test starts from the built-in pictures with nothing
// added.
class KVXImageListTest : public CWidgetTest {
protected:
    void SetUp() override
    {
        CWidgetTest::SetUp();
        // Creation goes through the ProgID, the same way a script client would reach the class.
        m_store = CScriptObject::Create(CKVXImageList::kProgId);
        ASSERT_FALSE(m_store.IsEmpty()) << "created by its ProgID";
    }
    void TearDown() override
    {
        // The store is released before the base teardown. Then any pending error information is
        // taken, so it cannot reach the next test's TakeErrorDetails.
        m_store = CScriptObject();
        plat::SErrorDetails details;
        plat::TakeErrorDetails(details);
        CWidgetTest::TearDown();
    }

    // Reads the Image property with the id as a 4-byte INT variant; the result carries both the
    // HRESULT and the value.
    SScriptResult Read(std::int32_t id) const { return m_store.Get(u"Image", {plat::CVariant(static_cast<INT>(id))}); }
    // This is a putref of Image. A null picture removes the id, which the step table below uses
    // for every removal.
    HRESULT Store(std::int32_t id, IDispatch* picture) const
    {
        return m_store
            .Invoke(m_store.IdOf(u"Image"), DISPATCH_PROPERTYPUTREF,
                    {plat::CVariant(static_cast<INT>(id)), plat::CVariant(picture)})
            .hr;
    }
    SScriptResult NextFree() const { return m_store.Call(u"GetNextFreeImageIndex"); }
    // The OLE picture is created with fOwn TRUE, so it owns the icon handle made from the 4 × 4
    // pixels.
    static plat::CComPtr<IPictureDisp> NewPicture()
    {
        auto pixels = std::make_shared<plat::CPicture>(4, 4);
        PICTDESC description;
        description.picType = PICTYPE_ICON;
        description.icon.hicon = plat::CreateIconFromPicture(pixels);
        plat::CComPtr<IPictureDisp> picture;
        EXPECT_EQ(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid()), S_OK);
        return picture;
    }

    CFieldwidgetsRegistration m_registration;
    CScriptObject m_store;
};

// The pixels of the picture a read answered; null for none.
std::shared_ptr<const plat::CPicture> PixelsOf(const SScriptResult& read)
{
    // Gives null unless the read answered a non-null dispatch that supports IPicture and is an
    // icon; a bitmap picture also gives null.
    plat::CComPtr<IPicture> picture;
    if (read.value.vt != VT_DISPATCH || !read.value.pdispVal
        || FAILED(read.value.pdispVal->QueryInterface(IPicture::kIid, picture.OutVoid())))
        return nullptr;
    // Starting at PICTYPE_NONE makes a failing get_Type, whose result is not checked, give null as
    // well.
    SHORT type = PICTYPE_NONE;
    picture->get_Type(&type);
    return type == PICTYPE_ICON ? picture->Pixels() : nullptr;
}

// A pixel counts as showing when its top byte, the alpha, is non-zero; the blank image must have
// none.
bool AnyOpaque(const plat::CPicture& picture)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.Pixel(x, y) >> 24)
                return true;
    return false;
}

} // namespace

TEST_F(KVXImageListTest, ANewStoreHoldsTheNineteenBuiltInIconsAndNextFreeIsNineteen)
{
    // Walks the built-in ids from kvxImageBlank to kvxImageInformation. Ids from kvxImageCritical
    // on are 32-pixel icons, the rest 18.
    for (std::int32_t id = kvxImageBlank; id <= kvxImageInformation; ++id) {
        SCOPED_TRACE("image " + std::to_string(id));
        const auto pixels = PixelsOf(Read(id));
        ASSERT_NE(pixels, nullptr) << "an icon from the module's resources";
        const int size = id >= kvxImageCritical ? 32 : 18;
        EXPECT_EQ(pixels->Width(), size) << "width";
        EXPECT_EQ(pixels->Height(), size) << "height";
        EXPECT_EQ(AnyOpaque(*pixels), id != kvxImageBlank) << "only the blank image shows nothing";
    }
    const SScriptResult next = NextFree();
    EXPECT_EQ(next.hr, S_OK) << "next free";
    // lVal is read without checking vt; the expected 19 matches the nineteen built-in pictures.
    EXPECT_EQ(next.value.lVal, 19) << "next free of a new store";
}

TEST_F(KVXImageListTest, AddedIdsRaiseTheNextFreeIdWhichNeverFallsBelowARemovedOneUnderTheHighest)
{
    // The next free id is the highest stored id plus one, never below 19. Trace: storing 19 and 20
    // gives 21. Removing 19 leaves 20 as the highest, so it stays 21. Removing the absent 25
    // changes nothing. Removing 20 leaves no added id, so it is 19 again.
    const auto picture = NewPicture();
    struct Step {
        const char* what;
        std::int32_t id;
        bool store;
        std::int32_t nextFree;
    } steps[] = {
        {"19 added", 19, true, 20},
        {"19 removed again", 19, false, 19},
        {"19 added", 19, true, 20},
        {"20 added", 20, true, 21},
        {"19 removed: not reused", 19, false, 21},
        {"nothing under 25: nothing to remove", 25, false, 21},
        {"20 removed", 20, false, 19},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Every step must answer S_OK, including the removal of an id that holds nothing.
        EXPECT_EQ(Store(step.id, step.store ? picture.Get() : nullptr), S_OK) << "stored";
        EXPECT_EQ(NextFree().value.lVal, step.nextFree) << "next free";
    }
}

TEST_F(KVXImageListTest, AReplacedPictureReachesLaterReadersWhileEarlierOnesKeepTheOld)
{
    // The earlier read keeps its own reference to the old picture object.
    const SScriptResult before = Read(kvxImageLocked);
    const auto replacement = NewPicture();
    ASSERT_EQ(Store(kvxImageLocked, replacement.Get()), S_OK);
    const SScriptResult after = Read(kvxImageLocked);
    // A read answers the stored IPictureDisp object itself; pointer equality is checked.
    EXPECT_EQ(after.value.pdispVal, static_cast<IDispatch*>(replacement.Get())) << "the stored object itself";
    EXPECT_NE(before.value.pdispVal, after.value.pdispVal) << "the earlier reader's picture stays the old one";
    EXPECT_NE(PixelsOf(before), nullptr) << "and still has its pixels";
}

TEST_F(KVXImageListTest, EveryFailureIsAnErrorThatLeavesTheStoreAsItWas)
{
    const auto picture = NewPicture();
    // The object error comes back as its own status code, not in VbError form.
    const HRESULT notInCollection = static_cast<HRESULT>(kvxErrObjectNotInCollection);
    // The answers are computed in order while the array is initialised, so all nine calls run
    // before any check. Ids outside -32768..32767 give 6 for any operation. A negative id reads as
    // not in collection but stores as error 5. Removing a built-in picture is error 5, while
    // removing an absent negative id succeeds. An object that is no picture is error 13.
    struct Case {
        const char* what;
        HRESULT answer;
        HRESULT expected;
    } cases[] = {
        {"reading an id without a picture", Read(25).hr, notInCollection},
        {"reading a negative id", Read(-1).hr, notInCollection},
        {"storing under a negative id", Store(-1, picture.Get()), VbError(5)},
        {"removing a built-in picture", Store(kvxImageDialog, nullptr), VbError(5)},
        {"removing below 0: nothing there", Store(-7, nullptr), S_OK},
        {"reading id 32768", Read(32768).hr, VbError(6)},
        {"storing under id 32768", Store(32768, picture.Get()), VbError(6)},
        {"removing id -32769", Store(-32769, nullptr), VbError(6)},
        {"storing an object that is no picture", Store(20, plat::CComPtr<IDispatch>(m_store.Get()).Get()), VbError(13)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.what;
    // After all the failures the store must look exactly as a new one does.
    EXPECT_NE(PixelsOf(Read(kvxImageDialog)), nullptr) << "the built-in picture stays";
    EXPECT_EQ(Read(20).hr, notInCollection) << "nothing stored under 20";
    EXPECT_EQ(NextFree().value.lVal, 19) << "nothing added";

    // Reading again right before taking the details ties the error information to this read, not
    // to one of the table's cases.
    ASSERT_EQ(Read(25).hr, notInCollection);
    plat::SErrorDetails details;
    ASSERT_TRUE(plat::TakeErrorDetails(details)) << "error information";
    EXPECT_EQ(details.source, u"KVXImageList") << "source: the class";
    EXPECT_EQ(details.description, u"Object not in collection.") << "description: the library's text";
}

// 32767 is the highest id accepted, so the next free id would be 32768, which is out of range;
// NextFree fails with 6. Removing 32767 brings the answer back to 19.
TEST_F(KVXImageListTest, TheNextFreeIdOverflowsWhenTheHighestIsThirtyTwoThousandSevenHundredSixtySeven)
{
    ASSERT_EQ(Store(32767, NewPicture().Get()), S_OK) << "the highest id there is";
    EXPECT_EQ(NextFree().hr, VbError(6)) << "overflow";
    ASSERT_EQ(Store(32767, nullptr), S_OK);
    EXPECT_EQ(NextFree().value.lVal, 19) << "after its removal";
}

TEST_F(KVXImageListTest, ItPaintsThreeWhiteCardsSteppedByThreePixelsOverItsBackground)
{
    plat::CTopLevelSite site;
    // 60 × 40 pixels.
    ASSERT_EQ(site.Create(CKVXImageList::kProgId, 900, 600), S_OK);
    site.Show();
    // The pump lets the first paint run so the paint record exists.
    Pump();
    const auto record = plat::GetPaintRecord(site.Control()->ControlWindow());
    ASSERT_NE(record, nullptr);
    // The fills come in drawing order: 0 is the erase, 1 the background over the whole 60 × 40
    // client, and 2 to 4 the cards.
    const auto fills = record->OfKind(plat::EDrawOp::Fill);
    ASSERT_EQ(fills.size(), 5u) << "the erase, the background and three cards";
    EXPECT_EQ(fills[1].rect, (RECT{0, 0, 60, 40})) << "background";
    EXPECT_EQ(fills[1].color, plat::CSystemColors::FromOleColor(site.Ambient().backColor)) << "background colour";
    // Each card is 48 × 28, the client less 12 each way, and starts 3 pixels further right and
    // down than the one before: (3, 3), (6, 6), (9, 9).
    const RECT cards[] = {{3, 3, 51, 31}, {6, 6, 54, 34}, {9, 9, 57, 37}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("card " + std::to_string(k + 1));
        EXPECT_EQ(fills[static_cast<std::size_t>(k) + 2].rect, cards[k]) << "place";
        EXPECT_EQ(fills[static_cast<std::size_t>(k) + 2].color, RGB(255, 255, 255)) << "white";
    }
    const auto lines = record->OfKind(plat::EDrawOp::Line);
    // All sixteen lines must use the ambient fore colour.
    ASSERT_EQ(lines.size(), 16u) << "four outlines of four lines";
    for (const plat::CDrawOp& line : lines)
        EXPECT_EQ(line.color, plat::CSystemColors::FromOleColor(site.Ambient().foreColor))
            << "outlined in the fore colour";
    site.Destroy();
}
