// The in-place message box's answer as the container records it: the first
// button is success, every other code abort; the sink lets go of the box
// with its owner.
#include "panels/host/MsgBoxAnswer.h"

#include "platform/com/ComObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A box that keeps the one sink advised and presses its buttons.
class CAnsweringBox final : public plat::CComObject<plat::CPlainRefCount, IclsMsgBoxEvents> {
public:
    HRESULT Advise(IDispatch* sink, LONG* cookie) override
    {
        m_sink = sink;
        *cookie = kCookie;
        return S_OK;
    }
    HRESULT Unadvise(LONG cookie) override
    {
        unadvised.push_back(cookie);
        return S_OK;
    }
    // Calls the sink even after Unadvise, as a box still delivering an event would.
    void Press(LONG code)
    {
        VARIANTARG argument;
        argument.vt = VT_I4;
        argument.lVal = code;
        DISPPARAMS parameters{&argument, nullptr, 1, 0};
        ASSERT_TRUE(m_sink) << "a sink";
        EXPECT_EQ(m_sink->Invoke(plotwidgets::kMsgBoxButtonClickEvent, IID_NULL, 0, DISPATCH_METHOD, &parameters,
                                 nullptr, nullptr, nullptr),
                  S_OK)
            << "ButtonClick taken";
    }

    static constexpr LONG kCookie = 7;
    std::vector<LONG> unadvised;

private:
    plat::CComPtr<IDispatch> m_sink;
};

} // namespace

TEST(MsgBoxAnswerTest, TheFirstButtonIsSuccessEveryOtherCodeAbort)
{
    const plat::CComPtr<CAnsweringBox> box = plat::CreateComObject<CAnsweringBox>();
    hostpanels::CMsgBoxAnswer answer;
    answer.Connect(*box);
    EXPECT_FALSE(answer.Response()) << "nothing before an answer";
    const struct {
        LONG code;
        i_enumDDBuiltinResponses response;
    } cases[] = {{1, i_BI_SUCCESS}, {2, i_BI_ABORT}, {0, i_BI_ABORT}, {7, i_BI_ABORT}, {-1, i_BI_ABORT}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.code);
        box->Press(test.code);
        EXPECT_EQ(answer.Response(), test.response) << "recorded";
    }
}

TEST(MsgBoxAnswerTest, TheOwnerGoingUnadvisesAndALateClickIsDropped)
{
    const plat::CComPtr<CAnsweringBox> box = plat::CreateComObject<CAnsweringBox>();
    {
        hostpanels::CMsgBoxAnswer answer;
        answer.Connect(*box);
    }
    EXPECT_EQ(box->unadvised, std::vector<LONG>{CAnsweringBox::kCookie}) << "unadvised with its cookie";
    box->Press(1);
}
