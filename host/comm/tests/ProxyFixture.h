#pragma once
// A communication proxy wired to a scripted parent channel, a recording
// client and a forwarding business object, paced by a step asynchronizer:
// signals wait until the test delivers them. The channel answers nothing
// until the test says so; the FDT schemas sit in the thread's schema folder,
// so that responses and error documents load.
#include "host/comm/FDTComm.h"
#include "host/comm/tests/ProxyDoubles.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/Xml.h"
#include "platform/base/CodePage.h"
#include "platform/com/ClassTable.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/ScriptedParentChannel.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <string>

// The attributes of a communication error document.
struct SCommunicationError {
    std::u16string communicationError;
    std::u16string tag;
    std::u16string errorCode;
    std::u16string descriptor;
};

class ProxyTest : public testing::Test {
protected:
    static constexpr char16_t kReadRequest[] = u"<ReadRequest/>";

    ProxyTest()
    {
        static const std::string kSchema = plat::EmptyXdrSchemaText();
        m_schemas.Write("FDTDataTypesSchema.xml", kSchema);
        m_schemas.Write("FDTProfibusDPV1CommunicationSchema.xml", kSchema);
        SetHostSchemaPath(plat::Utf8ToUtf16(m_schemas.Path().string()));
        for (const char* member : {"ConnectRequest", "DisconnectRequest", "TransactionRequest"})
            m_channel->AnswerAlways(member, CScriptedParentChannel::kAnswerNever);
        m_business->ForwardTo(m_proxy.Get());
    }
    ~ProxyTest() override
    {
        m_proxy->putref_CommunicationDTM(nullptr);
        m_proxy->SetChannelEventSink(nullptr);
        m_business->ForwardTo(nullptr);
        while (m_loop.PumpOnce() > 0) {
        }
        m_proxy.Reset();
        plat::CClassTable::RevokeInProcess(m_cookie);
        SetHostSchemaPath(m_previousSchemaPath);
    }

    // The channel and the business object known to the proxy.
    void Wire()
    {
        m_proxy->putref_CommunicationDTM(m_channel.Get());
        m_proxy->SetChannelEventSink(m_business.Get());
    }
    void Connect(const std::u16string& invokeId = u"C1")
    {
        const plat::CBstr id(invokeId);
        const plat::CBstr document(u"<ConnectRequest/>");
        const plat::CBstr protocol(u"any");
        VARIANT_BOOL taken = VARIANT_FALSE;
        ASSERT_EQ(m_proxy->ConnectRequest(m_client.Get(), id.Get(), protocol.Get(), document.Get(), &taken), S_OK);
        ASSERT_EQ(taken, VARIANT_TRUE);
    }
    void Disconnect(const std::u16string& invokeId)
    {
        const plat::CBstr id(invokeId);
        const plat::CBstr document(u"<DisconnectRequest/>");
        VARIANT_BOOL taken = VARIANT_FALSE;
        ASSERT_EQ(m_proxy->DisconnectRequest(id.Get(), document.Get(), &taken), S_OK);
        ASSERT_EQ(taken, VARIANT_TRUE);
    }
    void Transaction(const std::u16string& invokeId)
    {
        const plat::CBstr id(invokeId);
        const plat::CBstr document(kReadRequest);
        VARIANT_BOOL taken = VARIANT_FALSE;
        ASSERT_EQ(m_proxy->TransactionRequest(id.Get(), document.Get(), &taken), S_OK);
        ASSERT_EQ(taken, VARIANT_TRUE);
    }
    // Wired, connected with the reference "REF-1", the connect exchange over.
    void Connected()
    {
        Wire();
        Connect();
        Settle();
        m_channel->Respond("ConnectRequest", u"C1");
        Settle();
        m_client->SetState(ccsChecked);
        m_channel->Recorder().ClearCalls();
    }
    // Delivers signals, and runs the loop's work, until neither is left.
    void Settle()
    {
        for (int pass = 0; pass < 1000; ++pass)
            if (!m_async->DeliverNext() && m_loop.PumpOnce() == 0)
                return;
        FAIL() << "the proxy keeps signalling";
    }
    std::vector<std::u16string> QueueKeys(const CKeyedList<FdtCommJobPtr>& list) const
    {
        std::vector<std::u16string> keys;
        for (const auto& entry : list)
            keys.push_back(entry.key);
        return keys;
    }
    // A job of an extension module, with its status object.
    FdtCommJobPtr ModuleJob(std::int32_t kind, const std::u16string& invokeId, const std::u16string& userId,
                            ISDKAsyncStatus* status)
    {
        auto job = std::make_shared<clsFdtCommJob>();
        job->Initialize(kind, invokeId, plat::CBstr(kind == jidTransactionRequest ? kReadRequest : u""));
        job->UserID = userId;
        job->UserData = status;
        return job;
    }
    // The error document's attributes; fails the test when it does not load.
    static SCommunicationError ReadError(const std::u16string& document)
    {
        clsXml xml;
        xml.putSchemaPath(HostSchemaPath());
        xml.putXmlStream(document);
        plat::CXmlNode root;
        const plat::CXmlElement element = xml.GetFirstElement(u"FDT/fdt:CommunicationError", root);
        EXPECT_TRUE(element) << Narrow(document);
        return {xml.GetInformationByElement(element, u"communicationError"), xml.GetInformationByElement(element, u"tag"),
                xml.GetInformationByElement(element, u"errorCode"),
                xml.GetInformationByElement(element, u"descriptor")};
    }

    CTestRegistry m_store;
    CTestClock<plat::CLoopVirtualClock> m_clock;
    plat::CEventLoop& m_loop = plat::CEventLoop::Current();
    CTempFolder m_schemas{"hostlink-comm-schemas"};
    std::u16string m_previousSchemaPath = HostSchemaPath();
    DWORD m_cookie = CStepAsynchronizer::Register();
    plat::CComPtr<clsFDTComm> m_proxy = clsFDTComm::Create();
    CStepAsynchronizer* m_async = CStepAsynchronizer::Last();
    plat::CComPtr<CScriptedParentChannel> m_channel = plat::CreateComObject<CScriptedParentChannel>();
    plat::CComPtr<CRecordingCommClient> m_client = plat::CreateComObject<CRecordingCommClient>();
    plat::CComPtr<CForwardingBusinessObject> m_business = plat::CreateComObject<CForwardingBusinessObject>();
};
