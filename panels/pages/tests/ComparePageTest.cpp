// The compare page over two Contexts of the sample device (the own one
// online through the simulated device) and the stand-in DTM: its controls
// and layout, Init with and without a compare session, the fill from two
// data sets and its copies, the device compare and its copies, the
// download with the changed marks, and the release.
#include "panels/pages/tests/ComparePageFixture.h"

#include "platform/com/CallByName.h"

namespace {

// The question in the form Messages() produces: icon, title, prompt, an empty help and the delay.
constexpr char16_t kQuestionText[] = u"32|DD Comparison tool|Comparison with other DTM was not initiated, do you want to "
                                     u"compare current data set with device data?||0";

// Each UTF-16 unit is narrowed to one char, which only suits the ASCII texts compared here.
std::string Ansi(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

class ComparePageTest : public CComparePageTest {
protected:
    // A page on the DTM whose session compares the own upload menu with the other's.
    ctrlCompare& StartTwoSetPage(ICDDMenu* ownMenu = nullptr, ICDDMenu* otherMenu = nullptr)
    {
        m_session = MakeSession(ownMenu ? ownMenu : MenuOf(m_own.Get(), kUploadMenu).Get(),
                                otherMenu ? otherMenu : MenuOf(m_other.Get(), kUploadMenu).Get());
        m_dtm->SetSession(static_cast<_clsDiagnosis*>(m_session.Get()));
        return StartPage();
    }

    // The state icon of the row's field (1 or 2), as the image list's id.
    static bool ShowsChangedIcon(ctrlCompare& page, SHORT row, int side)
    {
        // True only when the field's icon is the same picture object as the image list's changed
        // picture; a missing icon or list gives false.
        ctrlRow* found = page.Grid().FindRow(row);
        plat::CComPtr<IPictureDisp> shown;
        found->Field(side == 1 ? ctrlRow::kFirstField : ctrlRow::kSecondField)->get_Icon2Picture(shown.Out());
        plat::CComPtr<IDispatch> list;
        plat::CComPtr<IPictureDisp> changed;
        return shown && ChangedPicture(*found, changed) && shown.Get() == changed.Get();
    }

    static bool ChangedPicture(ctrlRow& row, plat::CComPtr<IPictureDisp>& picture)
    {
        plat::CExtender* store = row.Controls().Item(ctrlRow::kImageList);
        if (!store)
            return false;
        // The image list's Image property is read by name with the changed image's id; picture is
        // set only when a non-null dispatch comes back.
        const plat::CVariant image = plat::CallByName(*store->Object(), u"Image",
                                                      {plat::CVariant(static_cast<INT>(kvxImageChanged))},
                                                      DISPATCH_PROPERTYGET);
        if (image.vt == VT_DISPATCH && image.pdispVal)
            image.pdispVal->QueryInterface(IPictureDisp::kIid, picture.OutVoid());
        return static_cast<bool>(picture);
    }

    plat::CComPtr<hostpanels::clsDiagnosis> m_session;
};

TEST_F(ComparePageTest, ItsControlsFollowThePageSizeWithTheButtonBarAtTheBottom)
{
    // At 9000 × 6000 the grid pane takes the height above the bar, and the bar's top sits at 6000
    // minus its height; after a move to 6000 × 4500 both pane and grid follow.
    ctrlCompare& page = AddPage(9000, 6000);
    plat::CExtender& grid = *page.Controls().Item(ctrlCompare::kGrid);
    plat::CExtender& gridPane = *page.Controls().Item(ctrlCompare::kGridPane);
    plat::CExtender& bar = *page.Controls().Item(ctrlCompare::kButtonBar);
    EXPECT_EQ(grid.Container(), gridPane.Object()) << "the grid lives in picGrid";
    EXPECT_DOUBLE_EQ(gridPane.Width(), 9000);
    EXPECT_DOUBLE_EQ(gridPane.Height(), 6000 - ctrlCompare::kButtonBarHeight);
    EXPECT_DOUBLE_EQ(bar.Top(), 6000 - ctrlCompare::kButtonBarHeight);
    EXPECT_DOUBLE_EQ(grid.Width(), 9000);
    EXPECT_DOUBLE_EQ(grid.Height(), gridPane.Height());

    m_pageSite->Move(0, 0, 6000, 4500);
    EXPECT_DOUBLE_EQ(gridPane.Height(), 4500 - ctrlCompare::kButtonBarHeight);
    EXPECT_DOUBLE_EQ(grid.Width(), 6000);

    const struct {
        const char16_t* name;
        double left;
        const char16_t* tip;
    } buttons[] = {{ctrlCompare::kSelfCompareButton, 60, u"Compare with device data"},
                   {ctrlCompare::kSaveButton, 1065, u"Download all changes to device"}};
    // Both buttons sit in the bar at a top of 60, with lefts 60 and 1065, a tooltip and a picture.
    for (const auto& b : buttons) {
        plat::CExtender& button = *page.Controls().Item(b.name);
        EXPECT_EQ(button.Container(), bar.Object()) << Ansi(b.name);
        EXPECT_DOUBLE_EQ(button.Left(), b.left) << Ansi(b.name);
        EXPECT_DOUBLE_EQ(button.Top(), 60) << Ansi(b.name);
        EXPECT_EQ(button.ToolTipText(), b.tip) << Ansi(b.name);
        EXPECT_TRUE(plat::ControlOf<plat::CCommandButton>(&button)->Picture()) << Ansi(b.name) << " has its picture";
    }
}

TEST_F(ComparePageTest, WithoutASessionInitAsksWhetherToCompareWithTheDevice)
{
    const struct {
        const char* label;
        i_enumDDBuiltinResponses answer;
        bool open;
    } cases[] = {{"yes keeps the page open", i_BI_SUCCESS, true},
                 {"cancel closes it", i_BI_ABORT, false},
                 {"an error closes it", i_BI_ERROR, false}};
    // The sink is queued with each answer before a fresh page is added. m_pageSite is cleared and
    // the page removed by name, so the next case can add "page" again.
    for (const auto& c : cases) {
        m_sink->ClearCalls();
        m_sink->Queue("ShowUserMessage", static_cast<std::int32_t>(c.answer));
        ctrlCompare& page = AddPage();
        EXPECT_EQ(Init(page, m_dtm.Get()), c.open) << c.label;
        EXPECT_EQ(Messages(), std::vector<std::string>{Ansi(kQuestionText)}) << c.label;
        EXPECT_EQ(page.Grid().Count(), 0) << c.label;
        EXPECT_FALSE(page.IsDeviceCompare()) << c.label;
        m_pageSite = nullptr;
        dynamic_cast<plat::CPictureBox*>(m_site.Control())->Controls().Remove(u"page");
    }

    // With IContextProvider withheld, the page has nobody to ask and Init returns false.
    m_dtm->Withhold(IContextProvider::kIid);
    EXPECT_FALSE(Init(AddPage(), m_dtm.Get())) << "nobody to ask counts as a No";
}

TEST_F(ComparePageTest, AnIncompleteSessionIsReportedAndClosesThePage)
{
    const plat::CComPtr<hostpanels::clsDiagnosis> session = plat::CreateComObject<hostpanels::clsDiagnosis>();
    // Only the own menu is given; with the other menu null, Init reports one error instead of
    // asking the question.
    ASSERT_EQ(session->InitCompare(plat::CBstr(u"PT-102").Get(), m_own.Get(), m_other.Get(),
                                   MenuOf(m_own.Get(), kUploadMenu).Get(), nullptr),
              S_OK);
    m_dtm->SetSession(static_cast<_clsDiagnosis*>(session.Get()));
    ctrlCompare& page = AddPage();
    EXPECT_FALSE(Init(page, m_dtm.Get()));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u) << "no question";
    EXPECT_NE(messages[0].find("Comparison is not initiated, aborting..."), std::string::npos) << messages[0];
    EXPECT_EQ(page.Grid().Count(), 0);
}

TEST_F(ComparePageTest, TwoDataSetsFillARowPerVariableAndTheComparedMenusExtraVariablesAfterThem)
{
    // The compared side gets a different descriptor and filter time, so both rows differ from the
    // own side.
    WriteOffline(m_other.Get(), "DESCRIPTOR", CDDCommonVariant("Compared"));
    WriteOffline(m_other.Get(), "AI_PV_FTIME", CDDCommonVariant(2.5f));
    // The own side lists the configuration only, the compared side the whole upload.
    ctrlCompare& page = StartTwoSetPage(MenuOf(m_own.Get(), kDownloadMenu).Get());
    EXPECT_TRUE(Messages().empty()) << "no question with a session";
    const std::vector<std::u16string>& names = page.ParameterNames();
    ASSERT_GT(names.size(), 3u);
    EXPECT_EQ(names.front(), u"");
    EXPECT_EQ(names.back(), u"") << "one empty slot after the last name";
    // The two empty slots at the ends make the row count two less than the names.
    EXPECT_EQ(page.Grid().Count(), static_cast<SHORT>(names.size() - 2));
    EXPECT_EQ(std::count(names.begin(), names.end(), u"DESCRIPTOR"), 1) << "listed once";

    const SHORT descriptor = RowOf(page, u"DESCRIPTOR");
    EXPECT_FALSE(page.Grid().Equal(descriptor));
    EXPECT_EQ(ForeColor(page, descriptor), ctrlRow::kUnequalColor);
    const SHORT filterTime = RowOf(page, u"AI_PV_FTIME");
    EXPECT_EQ(ValueText(page, filterTime, 1), u"0.000");
    EXPECT_EQ(ValueText(page, filterTime, 2), u"2.500");

    const SHORT writeLocking = RowOf(page, u"WRITE_LOCKING");
    // WRITE_LOCKING is only in the compared upload menu, not the own download menu, so its row
    // comes after the rows of the own menu's variables.
    ASSERT_GT(writeLocking, descriptor) << "only the compared menu lists it: after the own rows";
    EXPECT_TRUE(page.Grid().Equal(writeLocking));
    VARIANT_BOOL enabled = VARIANT_TRUE;
    page.Grid().FindRow(writeLocking)->Field(ctrlRow::kFirstField)->get_Enabled(&enabled);
    EXPECT_EQ(enabled, VARIANT_FALSE) << "its own field is empty";
}

TEST_F(ComparePageTest, ACopyBetweenDataSetsWritesTheTargetSideWhenItIsWritable)
{
    // DESCRIPTOR differs in the compared set, AI_PV_FTIME in the own one, and DEVICE_MAN_ID, whose
    // target is read-only, in the compared one.
    WriteOffline(m_other.Get(), "DESCRIPTOR", CDDCommonVariant("Compared"));
    WriteOffline(m_own.Get(), "AI_PV_FTIME", CDDCommonVariant(4.0f));
    WriteOffline(m_other.Get(), "DEVICE_MAN_ID", CDDCommonVariant(7L));
    ctrlCompare& page = StartTwoSetPage();

    const SHORT descriptor = RowOf(page, u"DESCRIPTOR");
    // true copies the own value into the compared data set and marks field 2; false copies the
    // other way and marks field 1.
    page.CopyRow(descriptor, true);
    EXPECT_EQ(OfflineValue(m_other.Get(), "DESCRIPTOR"), OfflineValue(m_own.Get(), "DESCRIPTOR"))
        << "own value into the compared data set";
    EXPECT_TRUE(ShowsChangedIcon(page, descriptor, 2));

    const SHORT filterTime = RowOf(page, u"AI_PV_FTIME");
    page.CopyRow(filterTime, false);
    EXPECT_EQ(OfflineValue(m_own.Get(), "AI_PV_FTIME"), OfflineValue(m_other.Get(), "AI_PV_FTIME"))
        << "compared value into the own data set";
    EXPECT_TRUE(ShowsChangedIcon(page, filterTime, 1));

    const SHORT manufacturer = RowOf(page, u"DEVICE_MAN_ID");
    const std::u16string before = OfflineValue(m_own.Get(), "DEVICE_MAN_ID");
    page.CopyRow(manufacturer, false);
    EXPECT_EQ(OfflineValue(m_own.Get(), "DEVICE_MAN_ID"), before) << "a read-only target is left alone";
    EXPECT_FALSE(ShowsChangedIcon(page, manufacturer, 1));

    const SHORT equalRow = RowOf(page, u"AI_HI_LIM");
    page.CopyRow(equalRow, true);
    EXPECT_FALSE(ShowsChangedIcon(page, equalRow, 2)) << "an equal row does nothing";
    // A row past the grid's end is only checked not to fail.
    page.CopyRow(static_cast<SHORT>(page.Grid().Count() + 5), true);
}

TEST_F(ComparePageTest, ADeviceCompareWhileOfflineClearsTheGridAndSaysSo)
{
    WriteOffline(m_other.Get(), "DESCRIPTOR", CDDCommonVariant("Compared"));
    ctrlCompare& page = StartTwoSetPage();
    ASSERT_GT(page.Grid().Count(), 0);
    // Removing the own Context's main communication object takes it offline before the compare
    // button is clicked.
    ASSERT_EQ(m_own->SetMainCommunicationObject(nullptr), S_OK);

    Click(page, ctrlCompare::kSelfCompareButton);
    EXPECT_EQ(page.Grid().Count(), 0);
    EXPECT_TRUE(page.IsDeviceCompare());
    // The grid empties to zero rows, the names shrink to the two empty slots, and the only message
    // says the device is not connected.
    EXPECT_EQ(page.ParameterNames(), (std::vector<std::u16string>{u"", u""}));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Device is not connected"), std::string::npos) << messages[0];
}

TEST_F(ComparePageTest, ADeviceCompareShowsTheOldValuesBesideTheDevicesAndItsCopiesGoBothWays)
{
    // With no session, Init asks the question first, so Messages holds only that question when the
    // compare raises no error.
    m_device->Device().Image().Put(3, 32, {0x40, 0x20, 0x00, 0x00}); // AI_PV_FTIME 2.5
    WriteOffline(m_own.Get(), "DESCRIPTOR", CDDCommonVariant("Offline text"));
    WriteOffline(m_own.Get(), "AI_PV_FTIME", CDDCommonVariant(4.0f));
    ctrlCompare& page = StartPage();
    Click(page, ctrlCompare::kSelfCompareButton);
    ASSERT_TRUE(page.IsDeviceCompare());
    ASSERT_GT(page.Grid().Count(), 10) << "a row per upload variable";
    EXPECT_EQ(Messages(), std::vector<std::string>{Ansi(kQuestionText)}) << "no error";
    // The names list holds one name per row plus the two empty slots.
    EXPECT_EQ(page.ParameterNames().size(), static_cast<std::size_t>(page.Grid().Count()) + 2);

    const SHORT filterTime = RowOf(page, u"AI_PV_FTIME");
    EXPECT_FALSE(page.Grid().Equal(filterTime));
    EXPECT_EQ(ForeColor(page, filterTime), ctrlRow::kUnequalColor);
    EXPECT_EQ(ValueText(page, filterTime, 1), u"4.000") << "the old value";
    EXPECT_EQ(ValueText(page, filterTime, 2), u"2.500") << "the device's";
    EXPECT_EQ(OfflineValue(m_own.Get(), "AI_PV_FTIME"), u"2.5") << "the data set holds what the device holds";
    // The compare writes the device value into the data set without marking it for download.
    EXPECT_FALSE(ShowsChangedIcon(page, filterTime, 2)) << "and it is no longer to be written";
    const SHORT descriptor = RowOf(page, u"DESCRIPTOR");
    EXPECT_FALSE(page.Grid().Equal(descriptor));
    EXPECT_TRUE(page.Grid().Equal(RowOf(page, u"AI_LO_LIM")));

    // true puts the old 4.0 back and marks field 2; false keeps the device's descriptor in the
    // data set and marks field 1.
    page.CopyRow(filterTime, true);
    EXPECT_EQ(OfflineValue(m_own.Get(), "AI_PV_FTIME"), u"4") << "the old value back into the data set";
    EXPECT_TRUE(ShowsChangedIcon(page, filterTime, 2));

    const std::u16string deviceText = OfflineValue(m_own.Get(), "DESCRIPTOR");
    page.CopyRow(descriptor, false);
    EXPECT_EQ(OfflineValue(m_own.Get(), "DESCRIPTOR"), deviceText) << "the data set keeps the device value";
    EXPECT_TRUE(ShowsChangedIcon(page, descriptor, 1)) << "the device value is the new reference";

    // The device's descriptor record is changed before a second compare, which again finds both
    // rows unequal.
    m_device->Device().Image().Put(1, 36, CDeviceImage::CBytes(32, 'x'));
    Click(page, ctrlCompare::kSelfCompareButton);
    EXPECT_FALSE(page.Grid().Equal(RowOf(page, u"DESCRIPTOR"))) << "each compare starts afresh";
    EXPECT_FALSE(page.Grid().Equal(RowOf(page, u"AI_PV_FTIME"))) << "4 in the data set, 2.5 in the device";
}

TEST_F(ComparePageTest, AValueTheDeviceDoesNotGiveIsNamedAndLeavesTheDataSetAsItWas)
{
    // The device answers an error for slot 3 index 39. The second message names the variable, the
    // data set keeps 900, and the row shows no device value and counts as equal.
    m_device->Device().RespondWithError(3, 39, CSimulatedDeviceSide::kInvalidIndex); // AI_HI_LIM
    WriteOffline(m_own.Get(), "AI_HI_LIM", CDDCommonVariant(900.0f));
    ctrlCompare& page = StartPage();
    Click(page, ctrlCompare::kSelfCompareButton);
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("The device did not give the values of: AI_HI_LIM"), std::string::npos)
        << messages[1];
    EXPECT_EQ(OfflineValue(m_own.Get(), "AI_HI_LIM"), u"900");
    const SHORT limit = RowOf(page, u"AI_HI_LIM");
    EXPECT_EQ(ValueText(page, limit, 1), u"900.000") << "the old value";
    EXPECT_EQ(ValueText(page, limit, 2), u"") << "nothing from the device";
    EXPECT_TRUE(page.Grid().Equal(limit)) << "no copy without a device value";
    // The record after the failed one is still read.
    EXPECT_EQ(ValueText(page, RowOf(page, u"CAL_POINT_LO"), 2), u"0.000") << "the rows after it are read";
}

TEST_F(ComparePageTest, SaveAsksForTheDownloadAndClearsTheMarksOnlyWhenTheDtmTookIt)
{
    WriteOffline(m_other.Get(), "DESCRIPTOR", CDDCommonVariant("Compared"));
    ctrlCompare& page = StartTwoSetPage();
    const SHORT descriptor = RowOf(page, u"DESCRIPTOR");
    page.CopyRow(descriptor, false);
    ASSERT_TRUE(ShowsChangedIcon(page, descriptor, 1));

    // A refused download is recorded as "WriteChanges|FDT" and leaves the marks; an accepted one
    // clears them.
    m_dtm->AnswerDownloads(false);
    Click(page, ctrlCompare::kSaveButton);
    EXPECT_EQ(m_dtm->Downloads(), std::vector<std::u16string>{u"WriteChanges|FDT"});
    EXPECT_TRUE(ShowsChangedIcon(page, descriptor, 1)) << "refused: nothing was written";

    m_dtm->AnswerDownloads(true);
    Click(page, ctrlCompare::kSaveButton);
    EXPECT_EQ(m_dtm->Downloads().size(), 2u);
    EXPECT_FALSE(ShowsChangedIcon(page, descriptor, 1)) << "taken: the marks go";
}

TEST_F(ComparePageTest, PrepareToReleaseEndsTheSessionTellsTheFrameAndAlwaysAgrees)
{
    ctrlCompare& page = StartPage();
    VARIANT_BOOL agreed = VARIANT_FALSE;
    ASSERT_EQ(page.PrepareToRelease(&agreed), S_OK);
    EXPECT_EQ(agreed, VARIANT_TRUE);
    // Release ends the compare once on the DTM and tells the frame with the invocation id
    // "invoke-3".
    EXPECT_EQ(m_dtm->CompareReleases(), 1);
    EXPECT_EQ(m_frame->Recorder().CallTexts("OnApplicationClosed"),
              std::vector<std::string>{"OnApplicationClosed(invoke-3)"});

    // After release, Save reaches no DTM, so no download is recorded.
    Click(page, ctrlCompare::kSaveButton);
    EXPECT_TRUE(m_dtm->Downloads().empty()) << "the page let go of the DTM";

    // Without IDtmDiagnosis and IFdtModelProvider, a second page still agrees to release, and the
    // DTM's release count stays at 1.
    m_dtm->Withhold(IDtmDiagnosis::kIid);
    m_dtm->Withhold(IFdtModelProvider::kIid);
    ctrlCompare& second = AddPage(9000, 6000, u"second");
    ASSERT_TRUE(Init(second, m_dtm.Get()));
    agreed = VARIANT_FALSE;
    ASSERT_EQ(second.PrepareToRelease(&agreed), S_OK);
    EXPECT_EQ(agreed, VARIANT_TRUE) << "a DTM with neither face";
    EXPECT_EQ(m_dtm->CompareReleases(), 1);
}

} // namespace
