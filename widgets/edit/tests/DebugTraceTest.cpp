// The optional development trace: silent without the viewer's window or
// object, one new viewer object per line while the viewer runs, and the
// viewer's own error passed on.
#include "widgets/edit/DebugTrace.h"

#include "platform/com/AutomationError.h"
#include "platform/com/ClassTable.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/Windowing.h"
#include "widgets/edit/tests/WidgetTest.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The outside viewer's object: ShowData(Label, Level, Text) journaled, or refused.
class CViewerStandIn final : public plat::CDispatchObject<CViewerStandIn, plat::CPlainRefCount, IDispatch> {
public:
    // Every ShowData call the viewer accepted, one entry per call as "source|level|text". It is
    // static because the trace makes a new object for each line, so no single object could hold
    // the whole journal.
    static std::vector<std::u16string>& Lines()
    {
        static std::vector<std::u16string> lines;
        return lines;
    }
    // Counts the viewer objects constructed. It shows whether the trace made an object at all, and
    // how many.
    static int& Made()
    {
        static int made = 0;
        return made;
    }
    // While this is true, ShowData raises an automation error instead of journaling.
    static bool& Failing()
    {
        static bool failing = false;
        return failing;
    }

    CViewerStandIn() { ++Made(); }

    static const plat::CDispatchTable& DispatchTable()
    {
        // The viewer's only member is ShowData, dispid 1, taking a BSTR source, an I4 level and a
        // BSTR text in that order.
        static const plat::CDispatchTable table(
            GUID_NULL, u"Viewer",
            {{.name = u"ShowData",
              .dispid = 1,
              .params = {{u"Source", VT_BSTR}, {u"Level", VT_I4}, {u"Text", VT_BSTR}},
              .invoke = plat::Thunk<CViewerStandIn>([](CViewerStandIn&, plat::CDispArgs& args, VARIANT*) {
                  // The error is raised before anything is journaled, so a refused line leaves
                  // Lines() unchanged.
                  if (Failing())
                      return plat::RaiseError(E_ACCESSDENIED, u"DebugTrace.Viewer", u"The viewer is busy.");
                  // The level is written as one character, u'0' plus lVal. For example, level 2
                  // gives "2", which covers the levels 1 and 2 these tests send.
                  Lines().push_back(std::u16string(plat::BstrView(args[0].bstrVal)) + u"|"
                                    + std::u16string(1, static_cast<char16_t>(u'0' + args[1].lVal)) + u"|"
                                    + std::u16string(plat::BstrView(args[2].bstrVal)));
                  return S_OK;
              })}});
        return table;
    }
};

// The creation function registered for the viewer's ProgID. Every call makes and counts a new
// object, then hands out the interface that was asked for.
HRESULT CreateViewer(REFIID iid, void** object)
{
    return plat::CreateComObject<CViewerStandIn>()->QueryInterface(iid, object);
}

class DebugTraceTest : public CWidgetTest {
protected:
    // The statics outlive each test, so the journal, the counter and the failing flag are reset
    // before every test.
    void SetUp() override
    {
        CWidgetTest::SetUp();
        CViewerStandIn::Lines().clear();
        CViewerStandIn::Made() = 0;
        CViewerStandIn::Failing() = false;
    }
    // Revokes only while a cookie is still held. A test that revoked early zeroed the cookie, so
    // the class is not revoked twice.
    void TearDown() override
    {
        if (m_cookie)
            plat::CClassTable::RevokeInProcess(m_cookie);
        CWidgetTest::TearDown();
    }

    // Makes CreateViewer reachable under kDebugTraceProgId, the name by which the trace creates
    // its viewer.
    void RegisterViewer()
    {
        m_cookie = plat::CClassTable::RegisterInProcess({.clsid = plat::MakeGuid("7B17E3E5-5F95-4EDE-AC63-1B618594561E"),
                                                         .progId = kDebugTraceProgId,
                                                         .create = &CreateViewer});
    }
    // A top-level window with the viewer's caption, which the trace looks for before it makes any
    // object.
    void OpenViewerWindow()
    {
        HWND window = CreateTopLevel();
        SetWindowTextW(window, kDebugTraceCaption);
    }

    DWORD m_cookie = 0;
};

} // namespace

TEST_F(DebugTraceTest, WhileTheViewerRunsEachLineGoesToANewViewerObject)
{
    RegisterViewer();
    OpenViewerWindow();
    // Two lines traced while the viewer runs. Each should reach ShowData with the fixed label, its
    // level and its text.
    DebugTrace_Trace(u"AppGotFocus", 2);
    DebugTrace_Trace(u"page 3 active", 1);
    EXPECT_EQ(CViewerStandIn::Lines(),
              (std::vector<std::u16string>{u"Fieldwidgets: |2|AppGotFocus", u"Fieldwidgets: |1|page 3 active"}))
        << "label, level, text";
    EXPECT_EQ(CViewerStandIn::Made(), 2) << "an object per line";
}

TEST_F(DebugTraceTest, WithoutTheViewersWindowOrObjectTheLineIsDropped)
{
    RegisterViewer();
    // The class is registered but no window carries the caption. Made() staying 0 shows the window
    // check comes before creation.
    DebugTrace_Trace(u"no window", 1);
    EXPECT_EQ(CViewerStandIn::Made(), 0) << "no viewer window: no object made";

    // std::exchange zeroes the cookie while revoking, so TearDown does not revoke a second time.
    plat::CClassTable::RevokeInProcess(std::exchange(m_cookie, 0));
    OpenViewerWindow();
    DebugTrace_Trace(u"no class", 1);
    EXPECT_TRUE(CViewerStandIn::Lines().empty()) << "the object cannot be made: dropped";
    // The fixture's box journal stays empty: a dropped line produces no message.
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "without a message";
}

TEST_F(DebugTraceTest, AnErrorOfTheViewerReachesTheCaller)
{
    RegisterViewer();
    OpenViewerWindow();
    // Set before tracing, so ShowData refuses with E_ACCESSDENIED.
    CViewerStandIn::Failing() = true;
    try {
        DebugTrace_Trace(u"refused", 1);
        ADD_FAILURE() << "the viewer's error was swallowed";
    } catch (const plat::EAutomationError& error) {
        EXPECT_EQ(error.Code(), E_ACCESSDENIED) << "its code";
        EXPECT_EQ(error.Source(), u"DebugTrace.Viewer") << "its source";
        EXPECT_EQ(error.Description(), u"The viewer is busy.") << "its description";
    }
}
