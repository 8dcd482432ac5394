#pragma once
// The fixture of the module registry's and the fan-outs' tests: the
// manager over the test context with a data folder of its own, three
// classes of scriptable modules ("Test.ModuleA", "Test.ModuleB",
// "Test.Panel") whose calls land in one journal with the recording panel
// host's, a DTM that starts functions, and a recording message box.
#include "platform/base/CodePage.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/joinery/testing/ScriptableModuleClass.h"
#include "platform/ui/RecordingMessageBox.h"
#include "sdk/tests/SDKManagerFixture.h"
#include "testsupport/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline SSDKModuleEntry SdkEntry(std::u16string id, std::u16string progId,
                                std::int32_t launch = SSDKModuleEntry::kOnDemand)
{
    SSDKModuleEntry entry;
    entry.id = std::move(id);
    entry.progId = std::move(progId);
    entry.initialization = u"init";
    entry.launch = launch;
    return entry;
}

inline SSDKModuleEntry GuiEntry(std::u16string id, std::u16string progId, std::int32_t functionId)
{
    SSDKModuleEntry entry;
    entry.isGUI = true;
    entry.id = std::move(id);
    entry.progId = std::move(progId);
    entry.initialization = u"panel";
    entry.functionId = functionId;
    entry.launch = SSDKModuleEntry::kOnDemand;
    return entry;
}

class CSDKModulesFixture : public CSDKManagerFixture {
protected:
    void SetUp() override
    {
        CSDKManagerFixture::SetUp();
        m_context->information->dataPath = plat::Utf8ToUtf16(m_data.Path().string());
        m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes);
    }
    void TearDown() override
    {
        plat::CMessageBoxService::Install(m_previousBoxes);
        if (m_manager)
            m_manager->SetDtm(nullptr);
        m_manager.Reset();
        for (joinery::CScriptableModuleClass* made : {&m_classA, &m_classB, &m_panelClass})
            made->ReleaseMade();
        CSDKManagerFixture::TearDown();
    }

    // The answer of a request: the module given as result (null: none) and
    // the statuses.
    struct SAnswer {
        IDispatch* result = nullptr;
        std::vector<LONG> statuses;
        std::vector<int> slots;
    };
    SAnswer Request(const char16_t* id)
    {
        const plat::CComPtr<joinery::CRecordingAsyncStatus> status =
            plat::CreateComObject<joinery::CRecordingAsyncStatus>();
        EXPECT_EQ(m_manager->RequestModule(plat::CBstr(id).Get(), status.Get()), S_OK) << "RequestModule";
        SAnswer answer{nullptr, status->Statuses(), status->PutSlots()};
        if (const joinery::SStatusPut* result = status->LastPutAtSlot(15))
            answer.result = result->value.vt == VT_DISPATCH ? result->value.pdispVal : reinterpret_cast<IDispatch*>(1);
        return answer;
    }

    // A module as a status result or a printable set holds it.
    static IDispatch* AsDispatch(joinery::CScriptableModule& module) { return static_cast<ISDKModule*>(&module); }

    void StartPanel(const char16_t* progId, LONG functionId, const char16_t* invokeId)
    {
        ASSERT_EQ(m_manager->StartActiveX(plat::CBstr(progId).Get(), functionId, plat::CBstr(invokeId).Get(),
                                          m_container.Get()),
                  S_OK);
    }

    std::vector<std::string> m_journal;
    joinery::CScriptableModuleClass m_classA{u"Test.ModuleA", &m_journal};
    joinery::CScriptableModuleClass m_classB{u"Test.ModuleB", &m_journal};
    joinery::CScriptableModuleClass m_panelClass{u"Test.Panel", &m_journal};
    plat::CComPtr<CSDKTestUIContainer> m_container = plat::CreateComObject<CSDKTestUIContainer>(&m_journal);
    plat::CComPtr<CSDKTestDtm> m_dtm = plat::CreateComObject<CSDKTestDtm>();
    CTempFolder m_data{"sdk-modules"};
    plat::CRecordingMessageBox m_boxes;
    plat::IMessageBoxService* m_previousBoxes = nullptr;
};
