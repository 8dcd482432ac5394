// The manager's user services as the DTM receives them: the error text, the
// question's document byte for byte and its reply mapped to a button, the
// progress, whether private dialogs are allowed, with and without a DTM;
// texts beyond Windows-1252 pass unchanged.
#include "sdk/SDKManager.h"

#include "sdk/UserDialogDocument.h"
#include "sdk/tests/SDKModulesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SDKUserServicesTest : public CSDKModulesFixture {
protected:
    LONG Ask(const char16_t* caption, const char16_t* text, LONG type, LONG buttons, LONG defaultButton)
    {
        // Starts at -1 so an answer left unset would not pass as 0.
        LONG result = -1;
        EXPECT_EQ(m_manager->MessageBox(plat::CBstr(caption).Get(), plat::CBstr(text).Get(), type, buttons,
                                        defaultButton, &result),
                  S_OK)
            << "MessageBox";
        return result;
    }
};

TEST_F(SDKUserServicesTest, WithoutADtmTheServicesDoNothingAndSucceed)
{
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(m_manager->PrivateDialogEnabled(&enabled), S_OK) << "PrivateDialogEnabled";
    // With no DTM the manager allows private dialogs and does not consult the stub's flag.
    EXPECT_EQ(enabled, VARIANT_TRUE) << "private dialogs allowed, as the frame's default";
    EXPECT_EQ(m_manager->ErrorMessage(plat::CBstr(u"c").Get(), plat::CBstr(u"m").Get()), S_OK) << "ErrorMessage";
    EXPECT_EQ(Ask(u"c", u"t", 3, 3, 4), 0) << "MessageBox answers 0";
    EXPECT_EQ(m_manager->ProgressBar(0, plat::CBstr(u"t").Get(), 5, VARIANT_TRUE), S_OK) << "ProgressBar";

    EXPECT_EQ(m_manager->PrivateDialogEnabled(nullptr), E_POINTER) << "PrivateDialogEnabled without output";
    EXPECT_EQ(m_manager->MessageBox(nullptr, nullptr, 0, 0, 0, nullptr), E_POINTER) << "MessageBox without output";
    plat::CBstr input;
    // With an output but no DTM InputBox is not implemented; a null output is refused with
    // E_POINTER first, as the next call shows.
    EXPECT_EQ(m_manager->InputBox(nullptr, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, plat::CVariant(), input.Out()),
              E_NOTIMPL)
        << "InputBox";
    EXPECT_EQ(m_manager->InputBox(nullptr, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, plat::CVariant(), nullptr),
              E_POINTER)
        << "InputBox without output";
}

TEST_F(SDKUserServicesTest, TheDtmReceivesErrorsQuestionsAndProgress)
{
    ASSERT_EQ(m_manager->SetDtm(m_dtm.Get()), S_OK);
    m_dtm->privateDialogs = VARIANT_FALSE;
    VARIANT_BOOL enabled = VARIANT_TRUE;
    EXPECT_EQ(m_manager->PrivateDialogEnabled(&enabled), S_OK) << "PrivateDialogEnabled";
    EXPECT_EQ(enabled, VARIANT_FALSE) << "the DTM's answer";

    // The DTM receives "SDKModule: " plus the caption, a newline, then the message, with
    // characters outside Windows-1252 kept.
    EXPECT_EQ(m_manager->ErrorMessage(plat::CBstr(u"Zero € ✓").Get(), plat::CBstr(u"failed").Get()), S_OK);
    EXPECT_EQ(m_dtm->errorMessages, (std::vector<std::u16string>{u"SDKModule: Zero € ✓\nfailed"}))
        << "the error text, characters beyond Windows-1252 kept";

    m_dtm->dialogReply = u"<FDT><FDTUserMessage resultMessage=\"buttonCancel\"/></FDT>";
    // Codes 3, 3, 4 become messageQuestion, buttonsOkCancel and buttonOk. A buttonCancel reply
    // maps to 5. In the document, "&" becomes &amp; and "<" becomes &lt;, while ">" is left as it
    // is.
    EXPECT_EQ(Ask(u"Cal & Co", u"Set <zero>?", 3, 3, 4), 5) << "the reply's button";
    ASSERT_EQ(m_dtm->dialogs.size(), 1u) << "one question";
    EXPECT_EQ(m_dtm->dialogs[0],
              u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><FDT xmlns=\"x-schema:FDTUserMessageSchema.xml\" "
              u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><FDTUserMessage messageType=\"messageQuestion\" "
              u"messageButtons=\"buttonsOkCancel\" messageDefault=\"buttonOk\" title=\"SDKModule: Cal &amp; Co\">"
              u"<TextLine fdt:string=\"Set &lt;zero>?\"/></FDTUserMessage> </FDT>")
        << "the document byte for byte";

    EXPECT_EQ(m_manager->ProgressBar(99, plat::CBstr(u"Loading").Get(), 40, VARIANT_TRUE), S_OK) << "ProgressBar";
    EXPECT_EQ(m_dtm->progress, (std::vector<std::string>{"Loading|40|on"})) << "title, value, enabled";
}

TEST_F(SDKUserServicesTest, CodesBecomeTheDocumentsWords)
{
    struct SCase {
        const char* name;
        LONG type;
        LONG buttons;
        LONG defaultButton;
        std::u16string_view words;
    };
    // Type 1 is messageExclamation, 4 is messageStop, and an unknown 9 is messageInformation.
    // Buttons 1 give AbortRetryIgnore, 6 give YesNoCancel, and 0 gives buttonsOk. Default 1 is
    // buttonAbort, 7 is buttonNo, and an unknown 0 also gives buttonAbort.
    const SCase cases[] = {
        {"unknown codes", 9, 0, 0,
         u"messageType=\"messageInformation\" messageButtons=\"buttonsOk\" messageDefault=\"buttonAbort\""},
        {"the first codes", 1, 1, 1,
         u"messageType=\"messageExclamation\" messageButtons=\"buttonsAbortRetryIgnore\" "
         u"messageDefault=\"buttonAbort\""},
        {"the last codes", 4, 6, 7,
         u"messageType=\"messageStop\" messageButtons=\"buttonsYesNoCancel\" messageDefault=\"buttonNo\""},
    };
    for (const SCase& c : cases)
        EXPECT_NE(BuildUserDialogXMLFrame(u"c", u"t", c.type, c.buttons, c.defaultButton).find(c.words),
                  std::u16string::npos)
            << c.name;
    // Double quotes in the title become &quot;, since the title is an attribute value.
    EXPECT_NE(BuildUserDialogXMLFrame(u"say \"hi\"", u"", 2, 2, 4).find(u"title=\"SDKModule: say &quot;hi&quot;\""),
              std::u16string::npos)
        << "double quotes as entities";
}

TEST_F(SDKUserServicesTest, RepliesMapToTheFirstButtonSearched)
{
    struct SCase {
        const char* name;
        std::u16string_view reply;
        long button;
    };
    // Ok maps to 4, Yes to 6, No to 7, Ignore to 3, Retry to 2 and Abort to 1. Ok is searched
    // before No, so a reply naming both gives 4. The attribute name is matched case-sensitively,
    // and an unknown button or empty reply gives 0.
    const SCase cases[] = {
        {"empty", u"", 0},
        {"no and ok: ok is searched first", u"resultMessage=\"buttonNo\" resultMessage=\"buttonOk\"", 4},
        {"no", u"<R resultMessage=\"buttonNo\"/>", 7},
        {"yes", u"resultMessage=\"buttonYes\"", 6},
        {"ignore", u"resultMessage=\"buttonIgnore\"", 3},
        {"retry", u"resultMessage=\"buttonRetry\"", 2},
        {"abort", u"resultMessage=\"buttonAbort\"", 1},
        {"case matters", u"resultmessage=\"buttonOk\"", 0},
        {"unknown button", u"resultMessage=\"buttonHelp\"", 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(MapUserDialogReply(c.reply), c.button) << c.name;
}

} // namespace
