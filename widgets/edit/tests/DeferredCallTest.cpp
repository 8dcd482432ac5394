// The deferred call: delivered after the posting handler returned, the
// last post winning, once; a panel target before any other; cancelled
// posts never delivered; held modifier keys no obstacle.
#include "widgets/edit/PostCode.h"

#include "platform/com/ComErrors.h"
#include "platform/com/DispatchTable.h"
#include "platform/ui/InputState.h"
#include "platform/ui/Windowing.h"
#include "widgets/edit/tests/WidgetTest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// What receives the calls: a panel (RaiseButtonClick) and a button
// (Callback by name), both journaling into one list.
class CPanelStandIn final : public plat::CComObject<plat::CPlainRefCount, IButtonClickRaiser> {
public:
    // Holds a reference to the test's journal and does not own it. The fixture's member order
    // keeps the journal alive longer.
    explicit CPanelStandIn(Calls& calls) : m_calls(calls) {}
    HRESULT RaiseButtonClick(LONG buttonCode) override
    {
        m_calls.push_back("panel " + std::to_string(buttonCode));
        // The call is journaled before `failing` is consulted, so even a failed delivery leaves
        // its entry.
        return failing ? E_FAIL : S_OK;
    }
    bool failing = false;

private:
    Calls& m_calls;
};

// Reached only through IDispatch by the name Callback. This is how a target that is not a panel
// gets its code.
class CButtonStandIn final : public plat::CDispatchObject<CButtonStandIn, plat::CPlainRefCount, IDispatch> {
public:
    explicit CButtonStandIn(Calls& calls) : m_calls(calls) {}
    static const plat::CDispatchTable& DispatchTable()
    {
        static const plat::CDispatchTable table(
            GUID_NULL, u"clsKVXButton",
            {{.name = u"Callback",
              .dispid = 1,
              .params = {{u"Code", VT_VARIANT}},
              .invoke = plat::Thunk<CButtonStandIn>([](CButtonStandIn& self, plat::CDispArgs& args, VARIANT*) {
                  plat::CVariant text;
                  // The code is converted to text whatever its VARIANT type. For example,
                  // CVariant(8) is journaled as "button 8".
                  text.ChangeType(VT_BSTR, &args[0]);
                  // Each UTF-16 unit is narrowed to char, which is enough for the digit codes
                  // these tests post.
                  self.m_calls.push_back("button " + std::string(plat::BstrView(text.bstrVal).begin(),
                                                                 plat::BstrView(text.bstrVal).end()));
                  // Runs inside the delivery, so a test can post again from within a callback.
                  if (self.onCallback)
                      self.onCallback();
                  return S_OK;
              })}});
        return table;
    }
    std::function<void()> onCallback;

private:
    Calls& m_calls;
};

class DeferredCallTest : public CWidgetTest {
protected:
    Calls m_calls;
    plat::CComPtr<CPanelStandIn> m_panel = plat::CreateComObject<CPanelStandIn>(m_calls);
    plat::CComPtr<CButtonStandIn> m_button = plat::CreateComObject<CButtonStandIn>(m_calls);
};

} // namespace

TEST_F(DeferredCallTest, TwoPostsBeforeTheLoopRunsDeliverOnceWithTheSecondCode)
{
    frmPostCode post;
    // An integer first, then the text "2". Only one "panel 2" arrives, so the second post replaced
    // the first and its text was turned into a number for RaiseButtonClick.
    post.PostThisCode(m_panel.Get(), plat::CVariant(1));
    post.PostThisCode(m_panel.Get(), plat::CVariant(u"2"));
    EXPECT_TRUE(m_calls.empty()) << "nothing while the posting handler runs";
    EXPECT_FALSE(IsWindowVisible(post.hWnd())) << "the hidden window is never shown";
    // The posted message is delivered only when the loop runs.
    Pump();
    EXPECT_EQ(m_calls, (Calls{"panel 2"})) << "one delivery, the last code as a number";
    // A count of 1 means only the test's own reference is left, so the poster released the target
    // after delivery.
    EXPECT_EQ(m_panel->RefCount(), 1) << "the panel target let go";

    post.PostThisCode(m_button.Get(), plat::CVariant(7));
    // Two button posts end in one Callback, carrying the later code 8.
    post.PostThisCode(m_button.Get(), plat::CVariant(8));
    Pump();
    EXPECT_EQ(m_calls, (Calls{"panel 2", "button 8"})) << "another target gets Callback by name";
}

TEST_F(DeferredCallTest, APendingPanelTargetKeepsItsPlaceBeforeAnotherTarget)
{
    frmPostCode post;
    // A panel is pending when the button is posted. The panel keeps its place as target and takes
    // the button's code 5.
    post.PostThisCode(m_panel.Get(), plat::CVariant(1));
    post.PostThisCode(m_button.Get(), plat::CVariant(5));
    Pump();
    EXPECT_EQ(m_calls, (Calls{"panel 5"})) << "the panel with the last code";

    // Button first, then panel: the later panel replaces the button as target, and the button is
    // not called afterwards.
    post.PostThisCode(m_button.Get(), plat::CVariant(6));
    post.PostThisCode(m_panel.Get(), plat::CVariant(9));
    Pump();
    EXPECT_EQ(m_calls, (Calls{"panel 5", "panel 9"})) << "a panel posted later wins, and the button is not called later";
    // The button was never kept, because its post was replaced before delivery.
    EXPECT_EQ(m_button->RefCount(), 1) << "the other target was never counted";
}

TEST_F(DeferredCallTest, CancelPostCodeBetweenAPostAndItsDeliveryDeliversNothing)
{
    frmPostCode post;
    post.PostThisCode(m_button.Get(), plat::CVariant(3));
    post.PostThisCode(m_panel.Get(), plat::CVariant(4));
    HWND hidden = post.hWnd();
    // Cancelling destroys the hidden window and releases the held panel. The following Pump then
    // finds nothing to deliver.
    post.CancelPostCode();
    EXPECT_FALSE(IsWindow(hidden)) << "the hidden window went";
    EXPECT_EQ(post.hWnd(), nullptr) << "none held";
    Pump();
    EXPECT_TRUE(m_calls.empty()) << "no delivery";
    EXPECT_EQ(m_panel->RefCount(), 1) << "the panel target let go";

    // After a cancel, a new post creates a fresh hidden window and is delivered as usual.
    post.PostThisCode(m_button.Get(), plat::CVariant(5));
    Pump();
    EXPECT_EQ(m_calls, (Calls{"button 5"})) << "a new post makes a new window";
}

TEST_F(DeferredCallTest, AClickIsDeliveredWhateverModifierKeysAreHeldAtDelivery)
{
    frmPostCode post;
    // Shift, Control and Alt are each held during delivery. The posted code is the key's own
    // value, so the journal shows which key was held.
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        m_calls.clear();
        plat::CInputState::SetDown(key, true);
        post.PostThisCode(m_panel.Get(), plat::CVariant(key));
        Pump();
        plat::CInputState::SetDown(key, false);
        EXPECT_EQ(m_calls, (Calls{"panel " + std::to_string(key)})) << "key " << key << " held";
        // A second post after each round must bring the journal to exactly two entries, so nothing
        // from the held-key round stayed pending.
        post.PostThisCode(m_button.Get(), plat::CVariant(1));
        Pump();
        EXPECT_EQ(m_calls.size(), 2u) << "nothing stayed pending after key " << key;
    }
}

TEST_F(DeferredCallTest, AFailedDeliveryIsIgnoredAndAPostFromTheCallbackIsKept)
{
    frmPostCode post;
    m_panel->failing = true;
    post.PostThisCode(m_panel.Get(), plat::CVariant(1));
    // The text replaces the pending 1 as the code. Since it is no number, neither post reaches the
    // panel.
    post.PostThisCode(m_panel.Get(), plat::CVariant(u"not a number"));
    Pump();
    EXPECT_TRUE(m_calls.empty()) << "a code that is no number reaches no panel";
    // The failing panel is still journaled, and the failure shows no box.
    post.PostThisCode(m_panel.Get(), plat::CVariant(2));
    Pump();
    EXPECT_EQ(m_calls, (Calls{"panel 2"})) << "a failing panel is ignored";
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "without a message";

    m_calls.clear();
    // The callback clears itself before posting, so code 11 causes no further post and the chain
    // ends after two deliveries.
    m_button->onCallback = [&] {
        m_button->onCallback = nullptr;
        post.PostThisCode(m_button.Get(), plat::CVariant(11));
    };
    post.PostThisCode(m_button.Get(), plat::CVariant(10));
    Pump();
    // The post made during delivery of 10 survives that delivery and is delivered on the same
    // Pump.
    EXPECT_EQ(m_calls, (Calls{"button 10", "button 11"})) << "the callback's own post was delivered next";
}

TEST_F(DeferredCallTest, TheEndOfThePosterCancelsItsPost)
{
    HWND hidden = nullptr;
    {
        // Destroying the poster inside this block should cancel its post and take the hidden
        // window with it.
        frmPostCode post;
        post.PostThisCode(m_panel.Get(), plat::CVariant(1));
        hidden = post.hWnd();
    }
    EXPECT_FALSE(IsWindow(hidden)) << "the window went with it";
    Pump();
    EXPECT_TRUE(m_calls.empty()) << "no delivery";
    // The pending panel reference was released by the destruction, not by a delivery.
    EXPECT_EQ(m_panel->RefCount(), 1) << "the panel let go";
}
