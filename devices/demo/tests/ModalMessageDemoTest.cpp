// The road of a device method's prompt to the frame: the sample device's
// zero-point adjustment asks for confirmation through the core's GUI
// dispatcher, whose message-control sink is the modal message object made
// by name from the registry store; with private dialogs disabled it hands
// the prompt to the host's dialog provider, which shows it in the
// recording frame's dialog as a user-message document. The frame's answer
// is the method's. With private dialogs enabled the prompt opens the
// object's own message window, answered by the modal driver. The simulated device is the Context's communication, so
// that the online method may run.
#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "host/dtm/FdtDialogProvider.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Form.h"
#include "platform/ui/host/ModalDriver.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/RecordingModelProvider.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ModalMessageDemoTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        ASSERT_EQ(plat::RegisterServerModule(HOSTPANELS_MODULE, error), S_OK) << error;
        m_context = plat::CreateComObject<CContext>();
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK);
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
        ASSERT_EQ(m_context->SetMainCommunicationObject(m_device.Get()), S_OK);
        plat::CComPtr<IDDCommunication> communication;
        ASSERT_EQ(m_context->get_Communication(communication.Out()), S_OK);
        ASSERT_EQ(communication->put_CommunicationMode(i_kvxMCommunicate), S_OK);
        ASSERT_EQ(plat::CreateInstanceByName(u"Hostpanels.clsModalMessage", IFdtModalMessage::kIid,
                                             m_message.OutVoid()),
                  S_OK);
        WireAsTheHostDoes();
    }

    void TearDown() override
    {
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK);
        }
        m_context.Reset();
        m_message.Reset();
        CoFreeUnusedLibraries();
        CComTest::TearDown();
    }

    // The dialog provider over the DTM's model face, the modal message
    // object as the dispatcher's message-control sink, and one panel's
    // direct sink, without which the dispatcher shows no message.
    void WireAsTheHostDoes()
    {
        m_model->SetSystemTag(u"DTM_1");
        m_model->SetParentContainer(m_frame.As<IFdtContainer>().Get());
        m_model->SetSchemaPath(m_frame->CreateSchemaFolder());
        m_model->SetPrivateDialogsEnabled(false);
        ASSERT_EQ(m_provider->Initialize(m_model.Get()), S_OK);
        ASSERT_EQ(m_message->put_FdtDialogProvider(m_provider.Get()), S_OK);
        ASSERT_EQ(m_message->put_DTMTitle(plat::CBstr(u"demo").Get()), S_OK);
        ASSERT_EQ(m_message->put_TopmostWindow(VARIANT_TRUE), S_OK);

        plat::CComPtr<IDDGUI> dispatcher;
        ASSERT_EQ(m_context->get_DDDTMGUI(dispatcher.Out()), S_OK);
        const plat::CComPtr<IDDGUIManage> manage = dispatcher.As<IDDGUIManage>();
        ASSERT_TRUE(manage);
        ASSERT_EQ(manage->put_MessageControl(m_message.As<IDDGUI>().Get()), S_OK);
        LONG adviseId = 0;
        ASSERT_EQ(manage->AdviseDirect(m_panel.Get(), &adviseId), S_OK);
    }

    i_enumDDBuiltinResponses RunMethod(const char16_t* name)
    {
        plat::CComPtr<IDDStatus> status;
        plat::CComPtr<ICDDDefinition> definition;
        plat::CComPtr<IDDProcessingModel> model;
        EXPECT_EQ(m_context->get_Status(i_ddmaTOnline, status.Out()), S_OK);
        EXPECT_EQ(status->get_Definition(plat::CBstr(name).Get(), definition.Out()), S_OK);
        EXPECT_EQ(m_context->get_ProcessingModel(model.Out()), S_OK);
        i_enumDDBuiltinResponses result = static_cast<i_enumDDBuiltinResponses>(99);
        EXPECT_EQ(model->ExecuteMethod(i_ddmaTOnline, definition.Get(), nullptr, VARIANT_FALSE, &result), S_OK);
        return result;
    }

    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    plat::CComPtr<CSimulatedCommunication> m_device = plat::CreateComObject<CSimulatedCommunication>();
    plat::CComPtr<CContext> m_context;
    plat::CComPtr<IFdtModalMessage> m_message;
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CRecordingModelProvider> m_model = plat::CreateComObject<CRecordingModelProvider>();
    plat::CComPtr<clsFdtDialogProvider> m_provider = plat::CreateComObject<clsFdtDialogProvider>();
    plat::CComPtr<CRecordingGUISink> m_panel = plat::CreateComObject<CRecordingGUISink>("panel");
};

} // namespace

TEST_F(ModalMessageDemoTest, TheZeroPointPromptReachesTheFramesDialogAndItsCancelAbortsTheMethod)
{
    m_frame->AnswerDialog("buttonCancel");

    EXPECT_EQ(RunMethod(u"ZERO_POINT_ADJUSTMENT"), i_BI_ABORT);

    const std::vector<std::string> documents = m_frame->DialogDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_NE(documents[0].find("FDTUserMessage"), std::string::npos) << documents[0];
    EXPECT_NE(documents[0].find("Vent the sensor to atmosphere, then confirm"), std::string::npos) << documents[0];
    EXPECT_EQ(m_frame->ErrorMessages(), std::vector<std::string>{});
    EXPECT_EQ(m_panel->Count("ShowUserMessage"), 0u) << "the message-control sink alone is asked";
}

TEST_F(ModalMessageDemoTest, WithPrivateDialogsEnabledThePromptOpensTheMessageWindowAndOkGoesOn)
{
    std::string error;
    ASSERT_EQ(plat::RegisterServerModule(PLOTWIDGETS_MODULE, error), S_OK) << error;
    ASSERT_EQ(plat::RegisterServerModule(FIELDWIDGETS_MODULE, error), S_OK) << error;
    m_model->SetPrivateDialogsEnabled(true);
    std::u16string caption;
    plat::CModalDriver driver;
    driver.Act([&] {
        plat::CForm* window = plat::CForm::ActiveForm();
        ASSERT_NE(window, nullptr) << "the message window";
        caption = window->Caption();
        plat::CExtender* box = window->Controls().Item(u"YYYUserMessageYYY");
        ASSERT_NE(box, nullptr) << "the message box";
        plat::CEventInfo press(u"ButtonClick", 19);
        press.Add(u"ButtonIndex", plat::CVariant(INT{1}));
        box->OnEvent(press);
    });

    EXPECT_EQ(RunMethod(u"ZERO_POINT_ADJUSTMENT"), i_BI_SUCCESS) << "OK: the method goes on";
    EXPECT_FALSE(caption.empty()) << "captioned with the message title";

    EXPECT_EQ(m_frame->DialogDocuments(), std::vector<std::string>{});
    EXPECT_EQ(m_frame->ErrorMessages(), std::vector<std::string>{});
    EXPECT_EQ(m_panel->Count("ShowUserMessage"), 0u) << "the message-control sink alone is asked";
}
