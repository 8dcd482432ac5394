// The disconnection and the end of the manager: the SDK modules told
// Disconnect once, from the first to the last, and released; the panels
// and the companions kept until the end, which releases the SDK modules
// from the last to the first without a call, then the running panels with
// their containers and the print queue; nothing released for the DTM and
// the communication module, which the manager never counted.
#include "sdk/SDKManager.h"

#include "sdk/tests/SDKModulesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using joinery::CScriptableModule;
using Strings = std::vector<std::string>;

class CEndOrderCommModule final
    : public plat::CDispatchObject<CEndOrderCommModule, plat::CPlainRefCount, ICommunicationSDK> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CEndOrderCommModule, ICommunicationSDK>();
    }
    HRESULT CreateCommServer(ISDKCommServer** server) override
    {
        *server = nullptr;
        return E_NOTIMPL;
    }
};

class SDKManagerEndOrderTest : public CSDKModulesFixture {
protected:
    // Modules A and B created, C not; a running panel in a container that
    // only the manager holds; a print request whose caller only the
    // manager holds; the DTM and the communication module set. The test
    // lets go of every module, so that each goes with the manager's last
    // reference.
    void SetUp() override
    {
        CSDKModulesFixture::SetUp();
        InitializeManager();
        for (const char16_t* id : {u"A", u"B", u"C"})
            m_manager->AddModule(SdkEntry(id, id == std::u16string_view(u"B") ? u"Test.ModuleB" : u"Test.ModuleA"));
        Request(u"A");
        Request(u"B");
        StartPanel(u"Test.Panel", 20001, u"running");
        m_container.Reset();
        plat::CComPtr<CScriptableModule> caller = plat::CreateComObject<CScriptableModule>();
        caller->OnCall([this](const std::string& member) { m_journal.push_back("PrintCaller." + member); });
        m_manager->FdtPrint(plat::CBstr(u"page").Get(), static_cast<ISDKModule*>(caller.Get()));
        ASSERT_EQ(m_manager->SetDtm(m_dtm.Get()), S_OK);
        ASSERT_EQ(m_manager->SetCommModule(m_commModule.Get()), S_OK);
        m_dtmReferences = m_dtm->RefCount();
        m_commReferences = m_commModule->RefCount();
        for (joinery::CScriptableModuleClass* modules : {&m_classA, &m_classB, &m_panelClass})
            modules->ReleaseMade();
        m_journal.clear();
    }

    void EndTheManager()
    {
        m_manager.Reset();
        EXPECT_EQ(m_dtm->RefCount(), m_dtmReferences) << "nothing released for the DTM";
        EXPECT_EQ(m_commModule->RefCount(), m_commReferences) << "nothing released for the communication module";
    }

    plat::CComPtr<CEndOrderCommModule> m_commModule = plat::CreateComObject<CEndOrderCommModule>();
    LONG m_dtmReferences = 0;
    LONG m_commReferences = 0;
};

TEST_F(SDKManagerEndOrderTest, DisconnectTellsTheModulesOnceThenTheEndReleasesTheRest)
{
    m_manager->Disconnect();
    EXPECT_EQ(m_journal, (Strings{"Test.ModuleA.Disconnect", "Test.ModuleA.FinalRelease", "Test.ModuleB.Disconnect",
                                  "Test.ModuleB.FinalRelease"}))
        << "first to last, each released after it was told";
    EXPECT_TRUE(m_manager->SdkModules().empty()) << "every SDK record taken off";
    EXPECT_EQ(m_manager->RunningGuiModules().size(), 1u) << "the panels stay";
    EXPECT_EQ(m_manager->GuiEntries().size(), 0u) << "no GUI entry was configured";
    plat::CBstr path;
    EXPECT_EQ(m_manager->GetInstanceRelatedPath(path.Out()), E_FAIL) << "the DTM is dropped";
    plat::CComPtr<ISDKCommServer> server;
    EXPECT_EQ(m_manager->CreateCommunicationObject(server.Out()), S_OK) << "the communication module is dropped";
    EXPECT_FALSE(server) << "the communication module is dropped";

    m_journal.clear();
    EndTheManager();
    EXPECT_EQ(m_journal, (Strings{"Container.FinalRelease", "Test.Panel.FinalRelease", "PrintCaller.FinalRelease"}))
        << "the running panel with its container, then the print queue; no module is called";
}

TEST_F(SDKManagerEndOrderTest, TheEndReleasesTheSdkModulesFromTheLastToTheFirstWithoutACall)
{
    EndTheManager();
    EXPECT_EQ(m_journal, (Strings{"Test.ModuleB.FinalRelease", "Test.ModuleA.FinalRelease", "Container.FinalRelease",
                                  "Test.Panel.FinalRelease", "PrintCaller.FinalRelease"}))
        << "SDK modules last to first, then the panel and the print queue";
}

} // namespace
