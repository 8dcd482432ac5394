/*
 * Drives the tab strip through its scripting interface on a form, as a script would. The fixture
 * adds the strip, journals the names of its events and fills its Tabs collection with three keyed
 * tabs; the tests compare what the collection and the tab objects answer with what the underlying
 * tab control, the strip window's first child, shows through tab messages. They cover lookup and
 * removal by index or key, tab objects held across removals, selection by code and by a simulated
 * click, the display area in the form's scale, and images taken from an image-list control.
 */
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Picture.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/ImageListFace.h"
#include "platform/ui/host/TabStripFace.h"
#include "platform/ui/ole/OlePicture.h"
#include "platform/ui/host/tests/HostTestSupport.h"
#include "testsupport/platform/ScriptClient.h"

#include <string>
#include <vector>

class CTabStripFaceTest : public CHostTest {
protected:
    void SetUp() override
    {
        CHostTest::SetUp();
        ASSERT_EQ(Form().Controls().Add(plat::CTabStripFace::kKind, u"tabSelection", nullptr, &m_child), S_OK);
        // Every event of the strip is journalled by name, so a test can check that exactly one
        // Click was raised.
        m_child->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) { m_events.push_back(event.Name()); });
        m_child->SetVisible(true);
        // 4500 twips is 300 pixels, wide enough that all three tabs lie in one row.
        ASSERT_EQ(m_child->Move(0, 0, 4500, 1500), S_OK) << "wide enough for every tab";
        m_strip = CScriptObject(plat::CComPtr<IDispatch>(m_child->Object()));
        m_tabs = m_strip.Get(u"Tabs").Object();
        const auto missing = plat::CVariant::Missing();
        for (const char16_t* page : {u"ctrlParameters", u"ctrlTrend", u"ctrlExtra"}) {
            // Add takes the index, the key and the caption; with the index missing, each tab goes
            // last, so the keys come at indexes 1, 2 and 3.
            const CScriptObject tab = m_tabs.Call(u"Add", {missing, page, plat::CVariant(std::u16string_view(std::u16string(page) + u" title"))}).Object();
            // Each tag repeats its tab's key, so a test can tell which tab an object refers to.
            tab.Put(u"Tag", page);
        }
    }

    static std::u16string Text(const SScriptResult& result)
    {
        // Anything but a non-null string answers as the empty text, so a failed or non-text result
        // compares unequal to any expected caption.
        return result.value.vt == VT_BSTR && result.value.bstrVal ? result.value.bstrVal : u"";
    }

    // The tab control is the first child window of the strip's own window.
    HWND TabWindow() const { return GetWindow(m_child->hWnd(), GW_CHILD); }

    plat::CExtender* m_child = nullptr;
    CScriptObject m_strip;
    CScriptObject m_tabs;
    std::vector<std::u16string> m_events;
};

TEST_F(CTabStripFaceTest, TabsCarryKeysTagsAndCaptionsAndAreFoundByIndexOrKey)
{
    EXPECT_EQ(m_tabs.Get(u"Count").value.lVal, 3);
    const CScriptObject trend = m_tabs.Get(u"Item", {u"ctrlTrend"}).Object();
    EXPECT_EQ(trend.Get(u"Index").value.lVal, 2);
    EXPECT_EQ(Text(trend.Get(u"Tag")), u"ctrlTrend");
    EXPECT_EQ(Text(m_tabs.Get(u"Item", {3}).Object().Get(u"Caption")), u"ctrlExtra title");
    // A key may be used by only one tab, so adding under ctrlTrend again fails.
    EXPECT_EQ(m_tabs.Call(u"Add", {plat::CVariant::Missing(), u"ctrlTrend", u"again"}).hr == S_OK, false)
        << "a key in use";
    EXPECT_NE(m_tabs.Get(u"Item", {u"nothing"}).hr, S_OK) << "an unknown key";
    // The collection is 1-based, so with three tabs index 4 is past the end.
    EXPECT_NE(m_tabs.Get(u"Item", {4}).hr, S_OK) << "past the last tab";

    EXPECT_EQ(m_tabs.Call(u"Remove", {1}).hr, S_OK);
    EXPECT_EQ(m_tabs.Get(u"Count").value.lVal, 2);
    EXPECT_EQ(SendMessageW(TabWindow(), TCM_GETITEMCOUNT, 0, 0), 2) << "the tab control follows";
    // Removing the first tab moves ctrlTrend up from index 2 to 1.
    EXPECT_EQ(m_tabs.Get(u"Item", {u"ctrlTrend"}).Object().Get(u"Index").value.lVal, 1);
    m_tabs.Call(u"Clear");
    EXPECT_EQ(m_tabs.Get(u"Count").value.lVal, 0);
}

TEST_F(CTabStripFaceTest, AHeldTabStaysItsOwnTabWhileOthersAreRemovedAndFailsOnceRemovedItself)
{
    const CScriptObject first = m_tabs.Get(u"Item", {1}).Object();
    const CScriptObject trend = m_tabs.Get(u"Item", {u"ctrlTrend"}).Object();
    const CScriptObject extra = m_tabs.Get(u"Item", {3}).Object();
    ASSERT_EQ(m_tabs.Call(u"Remove", {1}).hr, S_OK);

    // The held object follows its tab: once tab 1 is gone, ctrlExtra moves from 3 to 2.
    EXPECT_EQ(extra.Get(u"Index").value.lVal, 2) << "moved up with the removal";
    EXPECT_EQ(Text(extra.Get(u"Tag")), u"ctrlExtra") << "still its own tab";
    EXPECT_EQ(Text(extra.Get(u"Key")), u"ctrlExtra");
    EXPECT_EQ(extra.Put(u"Caption", u"renamed"), S_OK);
    EXPECT_EQ(Text(m_tabs.Get(u"Item", {2}).Object().Get(u"Caption")), u"renamed") << "written to its own tab";
    EXPECT_EQ(Text(trend.Get(u"Caption")), u"ctrlTrend title") << "the neighbour kept its caption";
    // Once its tab is removed, the held object refuses every member with Subscript out of range.
    EXPECT_EQ(first.Get(u"Index").hr, VbError(plat::kVbSubscriptOutOfRange))
        << "a removed tab's object";
    EXPECT_NE(m_strip.Put(u"SelectedItem", plat::CVariant(first.Get())), S_OK) << "a removed tab cannot be selected";

    ASSERT_EQ(m_tabs.Call(u"Add", {1, u"ctrlParameters", u"back"}).hr, S_OK);
    // The old object stays tied to the removed tab, not to the key, so re-adding under
    // ctrlParameters does not revive it.
    EXPECT_NE(first.Get(u"Index").hr, S_OK) << "a new tab under the old key is another tab";
    // The new tab at index 1 pushes ctrlTrend back from 1 to 2.
    EXPECT_EQ(trend.Get(u"Index").value.lVal, 2);
}

TEST_F(CTabStripFaceTest, SettingSelectedItemInCodeClicksAsAUsersChoiceDoes)
{
    // The first tab is selected without any code selecting it.
    EXPECT_EQ(m_strip.Get(u"SelectedItem").Object().Get(u"Index").value.lVal, 1) << "the first tab";
    const CScriptObject extra = m_tabs.Get(u"Item", {u"ctrlExtra"}).Object();
    EXPECT_EQ(m_strip.Put(u"SelectedItem", plat::CVariant(extra.Get())), S_OK);
    EXPECT_EQ(m_events, (std::vector<std::u16string>{u"Click"}));
    // The tab control counts from 0, so its item 2 is the strip's tab 3.
    EXPECT_EQ(SendMessageW(TabWindow(), TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(m_strip.Get(u"SelectedItem").Object().Get(u"Index").value.lVal, 3);

    m_events.clear();
    // The site's window must be shown for the simulated click to reach the tab control.
    m_site.Show();
    RECT second{0, 0, 0, 0};
    SendMessageW(TabWindow(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    plat::CInputSimulator input;
    // The click lands in the middle of the tab control's item 1, which is the ctrlTrend tab.
    input.Click(plat::CInputSimulator::OnScreen(TabWindow(), (second.left + second.right) / 2,
                                                (second.top + second.bottom) / 2));
    EXPECT_EQ(m_events, (std::vector<std::u16string>{u"Click"})) << "a user's click";
    EXPECT_EQ(Text(m_strip.Get(u"SelectedItem").Object().Get(u"Tag")), u"ctrlTrend");
}

TEST_F(CTabStripFaceTest, TheClientAreaIsTheDisplayAreaInTheContainersScale)
{
    ASSERT_EQ(m_child->Move(600, 450, 3000, 1500), S_OK);
    RECT display;
    GetClientRect(TabWindow(), &display);
    // With FALSE, TCM_ADJUSTRECT turns the window rectangle into the display area below the row of
    // tabs.
    SendMessageW(TabWindow(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    // The display area is mapped into the form's client coordinates, which the form's scale then
    // converts.
    MapWindowPoints(TabWindow(), Form().hWnd(), reinterpret_cast<POINT*>(&display), 2);
    const plat::CScaleFace& scale = Form().Scale();
    EXPECT_FLOAT_EQ(m_strip.Get(u"ClientLeft").value.fltVal, static_cast<float>(scale.XFromPixels(display.left)));
    EXPECT_FLOAT_EQ(m_strip.Get(u"ClientTop").value.fltVal, static_cast<float>(scale.YFromPixels(display.top)));
    EXPECT_FLOAT_EQ(m_strip.Get(u"ClientWidth").value.fltVal,
                    static_cast<float>(scale.WidthFromPixels(display.right - display.left)));
    EXPECT_FLOAT_EQ(m_strip.Get(u"ClientHeight").value.fltVal,
                    static_cast<float>(scale.HeightFromPixels(display.bottom - display.top)));
    // The strip's top is 450 twips on the form, so a display area under the tabs starts below it.
    EXPECT_GT(m_strip.Get(u"ClientTop").value.fltVal, 450.0f) << "below the tab row";
    EXPECT_LT(m_strip.Get(u"ClientWidth").value.fltVal, 3000.0f);
}

namespace {

// A 16 × 16 icon picture of one colour.
plat::CComPtr<IPictureDisp> TabStripIconOf(COLORREF colour)
{
    auto square = std::make_shared<plat::CPicture>(16, 16);
    square->Fill(0, 0, 16, 16, plat::CPicture::Opaque(colour));
    return IconPictureOf(std::move(square));
}

int TabImageOf(HWND tabs, int at)
{
    TCITEMW item;
    item.mask = TCIF_IMAGE;
    // TCIF_IMAGE asks only for the image index; the tab control counts images from 0 and uses -1
    // for none.
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

} // namespace

TEST_F(CTabStripFaceTest, TabsShowTheImagesOfTheStripsImageListByIndexOrKey)
{
    const auto missing = plat::CVariant::Missing();
    const CScriptObject trend = m_tabs.Get(u"Item", {u"ctrlTrend"}).Object();
    // With no image list set, any Image value is refused with error 35613.
    EXPECT_EQ(trend.Put(u"Image", 1), VbError(35613)) << "no ImageList yet";

    plat::CExtender* imagesChild = nullptr;
    ASSERT_EQ(Form().Controls().Add(plat::CImageListFace::kKind, u"imgTabs", nullptr, &imagesChild), S_OK);
    const CScriptObject images = CScriptObject(plat::CComPtr<IDispatch>(imagesChild->Object())).Get(u"ListImages").Object();
    for (const auto& [key, colour] : {std::pair{u"red", RGB(255, 0, 0)}, std::pair{u"blue", RGB(0, 0, 255)}})
        ASSERT_EQ(images.Call(u"Add", {missing, key, plat::CVariant(TabStripIconOf(colour).Get())}).hr, S_OK);
    // An object that is not an image list is refused.
    EXPECT_NE(m_strip.Put(u"ImageList", plat::CVariant(m_tabs.Get())), S_OK) << "not an image list";
    // The image list is passed by reference as its extender, the way a script passes a control.
    ASSERT_EQ(m_strip.Invoke(m_strip.IdOf(u"ImageList"), DISPATCH_PROPERTYPUTREF, {plat::CVariant(imagesChild)}).hr,
              S_OK)
        << "the image list's extender, as a script passes it";
    EXPECT_NE(m_strip.Get(u"ImageList").value.pdispVal, nullptr);

    EXPECT_EQ(trend.Put(u"Image", u"blue"), S_OK);
    // The key blue names the list's second image, which the tab control keeps as index 1.
    EXPECT_EQ(TabImageOf(TabWindow(), 1), 1) << "the second image, by key";
    // Image answers with the key as given, not with the index it maps to.
    EXPECT_EQ(Text(trend.Get(u"Image")), u"blue") << "answered as given";
    EXPECT_NE(trend.Put(u"Image", u"green"), S_OK) << "an unknown key";
    // With two images in the list, index 3 is past the end.
    EXPECT_NE(trend.Put(u"Image", 3), S_OK) << "past the last image";
    EXPECT_EQ(TabImageOf(TabWindow(), 1), 1) << "refused images change nothing";
    EXPECT_NE(SendMessageW(TabWindow(), TCM_GETIMAGELIST, 0, 0), 0) << "the tab control has the list";

    const SScriptResult added = m_tabs.Call(u"Add", {missing, u"ctrlMore", u"more", 1});
    ASSERT_EQ(added.hr, S_OK);
    // Add's fourth argument is the Image: the list's image 1 is the tab control's index 0, on the
    // fourth tab, item 3.
    EXPECT_EQ(TabImageOf(TabWindow(), 3), 0) << "Add's Image, by index";
    EXPECT_NE(m_tabs.Call(u"Add", {missing, u"ctrlBad", u"bad", u"green"}).hr, S_OK);
    // The refused image made the whole Add fail, so the count stays at the four tabs there were.
    EXPECT_EQ(m_tabs.Get(u"Count").value.lVal, 4) << "a refused image adds no tab";
    EXPECT_EQ(trend.Put(u"Image", 0), S_OK);
    // Image 0 means no image, which the tab control holds as -1.
    EXPECT_EQ(TabImageOf(TabWindow(), 1), -1) << "0 for none";
}
