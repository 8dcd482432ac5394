/*
 * Tests CCommunicationAdaptor, which routes synchronous and asynchronous transaction runs by
 * communication mode: to the host's main communication object, to a simulator connector made by a
 * factory, to both, or to neither. The test main object records its calls and writes response code
 * 7, while the scripted simulator answers frame "2A" with code 5, so each case in the routing
 * table can tell who ran. MakeAdaptor sets the connector factory, calls Initialize, attaches the
 * optional main object and then sets the mode. Each test disconnects the adaptor and checks that
 * the object registry has no wrappers left. Further tests cover which side owns the transaction
 * and its copies, sink reference counts, writing the bus address to both stores, timeouts on a
 * virtual clock, and the ComCommunication automation face.
 */
#include "core/com/CommunicationAdaptor.h"

#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/com/ComCommunication.h"
#include "core/com/CommSimConnector.h"
#include "core/com/TypedBuffer.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "core/model/DDVariable.h"
#include "core/processing/LibraryContext.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/RecordingCoreCommunication.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingDataStore.h"
#include "testsupport/RecordingProcessingModel.h"
#include "testsupport/ScriptedCommSimulator.h"
#include "testsupport/StubDeviceInformation.h"
#include "testsupport/StubLibraryContext.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kRoutedTransNumber = 1;
// Kept different from the simulator's code 5, so the response code left in a transaction shows
// which side wrote last.
constexpr LONG kMainObjectResponseCode = 7;
constexpr LONG kSimulatorResponseCode = 5;

// A command whose transaction 1 has an empty request and a reply of one
// byte into the variable "Level".
std::unique_ptr<CDDTransactionDef> MakeRoutedTransaction()
{
    // The reply variable has id 10, is unsigned with a size of 1 byte and starts at 0. A decoded
    // one-byte frame such as "2A" therefore lands here as 0x2A.
    CDDVariable level(CDDDefinition(10, "Level", ddoKVariableDef));
    auto type = std::make_unique<CDDType>(ddvTUnsigned);
    type->putSize(1);
    level.setTypeInfo(std::move(type));
    level.putValue(CDDCommonVariant(0ul));
    CDDDataItem item;
    item.putReferencedObject(level);
    CDDDataItemList reply;
    reply.Add(item);
    // The number must match the one passed to CDDTransactionDef below. A definition whose number
    // the command lacks cannot find its transaction, as the test with number 9 shows.
    CDDTransaction carried(kRoutedTransNumber);
    carried.putRequest(CDDDataItemList());
    carried.putReply(reply);
    CDDTransactionSet transactions;
    transactions.Add(carried);
    CDDCommand command(CDDDefinition(30, "ReadLevel", ddoKCommandDef));
    command.putTransactionSet(transactions);
    return std::make_unique<CDDTransactionDef>(command, kRoutedTransNumber);
}

CDDVariable& RoutedLevel(CDDTransactionDef& transaction)
{
    // Follows reply item 0 to its referenced object without any null checks, so it is only used on
    // transactions made by MakeRoutedTransaction. Its address shows which object the transaction
    // is bound to after a run.
    return *transaction.getTransaction()->getReply()->getItem(0)->getReferencedObject()->CastToVariable();
}

// The host's main communication object: records what reaches it, answers
// as scripted, writes its response code into synchronous runs and keeps
// the asynchronous ones it takes.
class CRoutingTestMainObject final
    : public plat::CDispatchObject<CRoutingTestMainObject, plat::CPlainRefCount, IDDCommunication> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CRoutingTestMainObject, IDDCommunication>();
    }

    HRESULT Initialize(IDDCommunicationCallBack* callBack) override
    {
        // Keeps a counted reference to the callback sink until Disconnect. The sink
        // reference-count test depends on this.
        calls.push_back("Initialize");
        sink = callBack;
        return S_OK;
    }
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override { return Answer("QueryDisconnect", result, true); }
    HRESULT Disconnect() override
    {
        calls.push_back("Disconnect");
        // Releases the sink and the address description. After Disconnect the only reference left
        // to the sink is the test's own.
        sink.Reset();
        description.Reset();
        return S_OK;
    }
    HRESULT get_AddressDescription(ICDDNamedVariantSet** result) override { return description.CopyTo(result); }
    HRESULT put_AddressDescription(ICDDNamedVariantSet* value) override
    {
        description = value;
        return S_OK;
    }
    // The response code is written before answering, even when answers is false.
    HRESULT ExecuteTransaction(i_enumDDAccessType, ICDDTransactionDef** transaction, VARIANT_BOOL* result) override
    {
        (*transaction)->put_CommandResponseCode(kMainObjectResponseCode);
        return Answer("ExecuteTransaction", result, answers);
    }
    HRESULT AsyncExecuteTransaction(i_enumDDAccessType, ICDDTransactionDef* transaction, VARIANT_BOOL* result) override
    {
        // Only an accepted run is kept in started. A refused transaction is not held, so the
        // caller still has it whole.
        if (answers)
            started.emplace_back(transaction);
        return Answer("AsyncExecuteTransaction", result, answers);
    }
    HRESULT EstablishConnection(VARIANT_BOOL* result) override { return Answer("EstablishConnection", result, true); }
    HRESULT DisestablishConnection(VARIANT_BOOL* result) override
    {
        return Answer("DisestablishConnection", result, true);
    }
    HRESULT IsOnline(VARIANT_BOOL* result) override { return Answer("IsOnline", result, true); }
    HRESULT get_CommunicationMode(i_enumCommunicationMode* result) override
    {
        *result = mode;
        return S_OK;
    }
    HRESULT put_CommunicationMode(i_enumCommunicationMode value) override
    {
        mode = value;
        return S_OK;
    }

    std::vector<std::string> calls;
    bool answers = true;
    plat::CComPtr<IDDCommunicationCallBack> sink;
    plat::CComPtr<ICDDNamedVariantSet> description;
    std::vector<plat::CComPtr<ICDDTransactionDef>> started;
    i_enumCommunicationMode mode = i_kvxMDefault;

private:
    // Records the call name and reports the outcome only through the VARIANT_BOOL. It returns S_OK
    // in every case.
    HRESULT Answer(const char* call, VARIANT_BOOL* result, bool value)
    {
        calls.push_back(call);
        *result = value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
};

class CommunicationAdaptorTest : public CComTest {
protected:
    CommunicationAdaptorTest()
    {
        m_core.putProcessingModel(&m_model);
        m_core.putGUI(&m_gui);
        // The simulator answers with the one-byte frame "2A" and response code 5.
        m_simulator.responseFrame = "2A";
        m_simulator.responseCode = kSimulatorResponseCode;
    }

    void TearDown() override
    {
        // The adaptor is disconnected before the test's own references are dropped, so it lets go
        // of the main object and the connector first. The simulator is cleared next, and only then
        // does the base TearDown run.
        if (m_adaptor)
            m_adaptor->Disconnect();
        m_main.Reset();
        m_connector.Reset();
        m_simulator.Forget();
        CComTest::TearDown();
    }

    // Sets the factory before Initialize, attaches the main object after Initialize and sets the
    // mode last. ModeIsNotStoredBeforeInitialize shows that a mode set before Initialize is not
    // kept.
    void MakeAdaptor(bool withMainObject, bool withSimulator, i_enumCommunicationMode mode)
    {
        m_adaptor = std::make_unique<CCommunicationAdaptor>(&m_registry, false);
        // The factory returns null when withSimulator is false, so the adaptor has no connector to
        // route to. Otherwise it creates a connector and keeps it in m_connector so tests can
        // reach it.
        m_adaptor->putConnectorFactory([this, withSimulator]() -> plat::CComPtr<IDDCommunication> {
            if (!withSimulator)
                return nullptr;
            m_connector = plat::CreateComObject<CommSimConnector>();
            return plat::CComPtr<IDDCommunication>(m_connector.Get());
        });
        m_adaptor->Initialize(&m_core);
        if (withMainObject) {
            m_main = plat::CreateComObject<CRoutingTestMainObject>();
            m_adaptor->SetMainCommunicationObject(m_main.Get());
        }
        m_adaptor->SetCommunicationMode(mode);
    }

    std::size_t MainCalls(const std::string& call) const
    {
        // Counts calls by name, and answers 0 when no main object is attached.
        return m_main ? static_cast<std::size_t>(std::count(m_main->calls.begin(), m_main->calls.end(), call)) : 0;
    }

    CRecordingProcessingModel m_model;
    CRecordingCoreGUI m_gui;
    CLibraryContext m_core;
    CObjectRegistry m_registry;
    CScriptedCommSimulator m_simulator;
    plat::CComPtr<CRoutingTestMainObject> m_main;
    plat::CComPtr<CommSimConnector> m_connector;
    std::unique_ptr<CCommunicationAdaptor> m_adaptor;
};

struct SRoutingCase {
    const char* label;
    i_enumCommunicationMode mode;
    bool withMainObject;
    bool withSimulator;
    // Where the run went and what came back.
    std::size_t mainRuns;
    std::size_t simulatorRuns;
    bool answer;
    LONG responseCode;
};

// Default and reflect-only modes reach neither side yet succeed with code 0. Communicate mode
// without a main object falls back to the simulator. Monitor mode with both present runs each once
// and ends with the simulator's code 5. Undefined mode fails.
const SRoutingCase kRoutingCases[] = {
    {"default, everything there", i_kvxMDefault, true, true, 0, 0, true, 0},
    {"reflect only", i_kvxMReflectOnly, true, true, 0, 0, true, 0},
    {"simulator", i_kvxMUseSimulator, true, true, 0, 1, true, kSimulatorResponseCode},
    {"simulator, none to be had", i_kvxMUseSimulator, true, false, 0, 0, true, 0},
    {"communicate", i_kvxMCommunicate, true, true, 1, 0, true, kMainObjectResponseCode},
    {"communicate without main object", i_kvxMCommunicate, false, true, 0, 1, true, kSimulatorResponseCode},
    {"communicate with neither", i_kvxMCommunicate, false, false, 0, 0, true, 0},
    {"monitor", i_kvxMMonitor, true, true, 1, 1, true, kSimulatorResponseCode},
    {"monitor without simulator", i_kvxMMonitor, true, false, 1, 0, true, kMainObjectResponseCode},
    {"undefined mode", i_kvxMUndefined, true, true, 0, 0, false, 0},
};

TEST_F(CommunicationAdaptorTest, SynchronousRunsAreRoutedByModeAndStayTheCallers)
{
    for (const SRoutingCase& c : kRoutingCases) {
        // Dropping the previous case's main object lets MainCalls count only this case's calls.
        m_main.Reset();
        MakeAdaptor(c.withMainObject, c.withSimulator, c.mode);
        // The simulator keeps its runs until Forget, so this case's runs are counted as a
        // difference.
        const std::size_t simulatorRunsBefore = m_simulator.Runs().size();
        const std::unique_ptr<CDDTransactionDef> transaction = MakeRoutedTransaction();
        transaction->putCommunicationResult(BI_ERROR);

        EXPECT_EQ(m_adaptor->ExecuteTransaction(i_ddmaTOnline, transaction.get()), c.answer) << c.label;
        EXPECT_EQ(MainCalls("ExecuteTransaction"), c.mainRuns) << c.label;
        EXPECT_EQ(m_simulator.Runs().size() - simulatorRunsBefore, c.simulatorRuns) << c.label;
        EXPECT_EQ(transaction->getCommandResponseCode(), c.responseCode) << c.label;
        // Level is expected to be available unless only the main object ran, because the test main
        // object writes no reply.
        if (c.mode != i_kvxMUndefined && (c.mainRuns == 0 || c.simulatorRuns > 0)) {
            EXPECT_TRUE(RoutedLevel(*transaction).getAvailable()) << c.label << ": reply available";
        }
        if (c.simulatorRuns) {
            // 0x2A is the simulator's frame "2A" decoded into the one-byte Level.
            EXPECT_EQ(RoutedLevel(*transaction).getcValue()->getLong(), 0x2A) << c.label << ": reply decoded";
        }
        m_adaptor->Disconnect();
        m_simulator.Forget();
        // An empty registry shows that every wrapper made for the run was released by Disconnect.
        EXPECT_EQ(m_registry.getSize(), 0u) << c.label << ": no wrapper left";
    }
}

TEST_F(CommunicationAdaptorTest, AsynchronousRunsAreTakenOverExactlyWhenHandedOn)
{
    for (const SRoutingCase& c : kRoutingCases) {
        m_main.Reset();
        MakeAdaptor(c.withMainObject, c.withSimulator, c.mode);
        m_model.ClearCalls();
        auto transaction = MakeRoutedTransaction();
        const bool handedOn = m_adaptor->AsyncExecuteTransaction(i_ddmaTOnline, transaction.get());
        EXPECT_EQ(handedOn, c.answer) << c.label;
        // An accepted run now belongs to the adaptor, so the unique_ptr gives it up. A refused run
        // is still the caller's and is deleted here.
        if (handedOn)
            transaction.release();
        EXPECT_EQ(MainCalls("AsyncExecuteTransaction"), c.mainRuns) << c.label;
        const bool toSimulator = c.simulatorRuns && !c.mainRuns;
        // Completes any simulator run that is still pending.
        m_simulator.FinishPending();
        if (c.mainRuns) {
            ASSERT_EQ(m_main->started.size(), 1u) << c.label;
            i_enumDDBuiltinResponses ended = i_BI_ERROR;
            // Ends the main object's run through the sink it was given in Initialize. The end must
            // be answered with i_BI_SUCCESS.
            m_main->sink->AsyncExecuteTransactionEnd(i_ddmaTOnline, m_main->started.front().Get(), &ended);
            EXPECT_EQ(ended, i_BI_SUCCESS) << c.label << ": end accepted";
            // Drops the test's reference to the started run before Disconnect, then finishes any
            // simulator run still pending after the main object's end.
            m_main->started.clear();
            m_simulator.FinishPending();
        }
        // Each accepted run produces exactly one end notification at the model, and a refused run
        // produces none.
        const std::size_t ends = c.answer ? 1 : 0;
        EXPECT_EQ(m_model.Count("AsyncExecuteTransactionEnd"), ends) << c.label << ": one end for the model";
        if (toSimulator || (c.mainRuns && c.simulatorRuns)) {
            const SRecordedCall* end = m_model.Last("AsyncExecuteTransactionEnd");
            EXPECT_NE(end, nullptr) << c.label;
        }
        m_adaptor->Disconnect();
        m_simulator.Forget();
        EXPECT_EQ(m_registry.getSize(), 0u) << c.label << ": no wrapper left";
    }
}

// No object keeps the run (the main object lets its wrapper go): the
// caller's transaction gets its own item objects back, and no copy of them
// is made. The scripted simulator keeps every run it is given, which takes
// the copy (ATimedOutRunLeavesTheSimulatorOnlyTheAdaptorsCopy).
TEST_F(CommunicationAdaptorTest, ARunNobodyKeepsGivesTheCallerItsOwnObjectsBack)
{
    MakeAdaptor(true, false, i_kvxMCommunicate);
    const std::unique_ptr<CDDTransactionDef> transaction = MakeRoutedTransaction();
    // Records Level's address before the run. After the run the transaction must point at this
    // same object, not at a copy.
    const CDDVariable* bound = &RoutedLevel(*transaction);
    EXPECT_TRUE(m_adaptor->ExecuteTransaction(i_ddmaTOnline, transaction.get()));
    EXPECT_EQ(&RoutedLevel(*transaction), bound) << "the very object bound before";
    EXPECT_EQ(transaction->getTransNumber(), kRoutedTransNumber);
    EXPECT_EQ(transaction->getCommandResponseCode(), kMainObjectResponseCode) << "what the object wrote came back";
    m_adaptor->Disconnect();
    EXPECT_EQ(m_registry.getSize(), 0u) << "the emptied run went with its wrapper";
}

TEST_F(CommunicationAdaptorTest, RefusedAsynchronousRunGoesBackToTheCallerWhole)
{
    MakeAdaptor(true, true, i_kvxMCommunicate);
    // The main object now refuses asynchronous runs, so the adaptor must hand the transaction back
    // unchanged.
    m_main->answers = false;
    const std::unique_ptr<CDDTransactionDef> transaction = MakeRoutedTransaction();
    const CDDVariable* bound = &RoutedLevel(*transaction);
    EXPECT_FALSE(m_adaptor->AsyncExecuteTransaction(i_ddmaTOnline, transaction.get()));
    EXPECT_EQ(transaction->getTransNumber(), kRoutedTransNumber) << "still the caller's, alive";
    EXPECT_EQ(&RoutedLevel(*transaction), bound) << "with the objects bound to it";
    m_adaptor->Disconnect();
    EXPECT_EQ(m_registry.getSize(), 0u);
}

TEST_F(CommunicationAdaptorTest, SinksCountedOncePerHolderAndDetachedByDisconnect)
{
    MakeAdaptor(true, true, i_kvxMUseSimulator);
    plat::CComPtr<IDDCommunicationCallBack> sink1 = m_main->sink;
    VARIANT_BOOL online = VARIANT_FALSE;
    // A freshly made connector reports itself online with CommSimConnector::kTrue.
    m_connector->IsOnline(&online);
    EXPECT_EQ(online, CommSimConnector::kTrue) << "a new connector is online";
    m_adaptor->Disconnect();
    EXPECT_EQ(m_main->calls.back(), "Disconnect");
    // The main object let go in Disconnect: the test holds the last reference.
    sink1 = nullptr;
    i_enumDDBuiltinResponses ended = i_BI_SUCCESS;
    auto transaction = MakeRoutedTransaction();
    plat::CComPtr<ICDDTransactionDef> wrapper =
        plat::CComPtr<ICDDTransactionDef>::Adopt(WrapCDDTransactionDef(transaction.get(), &m_registry, nullptr));
    // A new AsyncCallBack attached to no adaptor answers an end with i_BI_ERROR and a frame
    // request with S_FALSE.
    auto detached = plat::CreateComObject<AsyncCallBack>();
    detached->AsyncExecuteTransactionEnd(i_ddmaTOnline, wrapper.Get(), &ended);
    EXPECT_EQ(ended, i_BI_ERROR) << "a detached sink answers -1";
    BSTR frame = nullptr;
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(detached->GetRequestFrame(wrapper.Get(), &frame, &ok), S_FALSE);
    // The connector outlives the adaptor's release and lets go of its own sink.
    m_connector.Reset();
}

TEST_F(CommunicationAdaptorTest, SetReplyFrameReadsLowerCaseAndLeavesTheCallersText)
{
    MakeAdaptor(true, false, i_kvxMCommunicate);
    auto transaction = MakeRoutedTransaction();
    plat::CComPtr<ICDDTransactionDef> wrapper =
        plat::CComPtr<ICDDTransactionDef>::Adopt(WrapCDDTransactionDef(transaction.get(), &m_registry, nullptr));
    // The lower-case frame "2b" is decoded into Level as 0x2B.
    plat::CBstr frame(u"2b");
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(m_main->sink->SetReplyFrame(wrapper.Get(), frame.Get(), &ok), S_OK);
    EXPECT_NE(ok, VARIANT_FALSE);
    EXPECT_EQ(RoutedLevel(*transaction).getcValue()->getLong(), 0x2B);
    EXPECT_EQ(frame.Text(), u"2b") << "the caller's text stays";
    // "2g" is not hex text. The call still returns S_OK, but ok is false, Level keeps 0x2B and the
    // run's result becomes BI_ERROR.
    const plat::CBstr bad(u"2g");
    EXPECT_EQ(m_main->sink->SetReplyFrame(wrapper.Get(), bad.Get(), &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE) << "a text that is not frame text is refused";
    EXPECT_EQ(RoutedLevel(*transaction).getcValue()->getLong(), 0x2B) << "and changes nothing";
    EXPECT_EQ(transaction->getCommunicationResult(), BI_ERROR) << "the run fails";
    plat::CBstr reply;
    // The frame is read back in upper case, "2B".
    EXPECT_EQ(m_main->sink->GetReplyFrame(wrapper.Get(), reply.Out(), &ok), S_OK);
    EXPECT_EQ(reply.Text(), u"2B");

    // This command has no transactions, so transaction number 9 cannot be found and
    // GetRequestFrame fails with E_FAIL.
    CDDTransactionDef numberless(CDDCommand(CDDDefinition(31, "Other", ddoKCommandDef)), 9);
    plat::CComPtr<ICDDTransactionDef> unknown =
        plat::CComPtr<ICDDTransactionDef>::Adopt(WrapCDDTransactionDef(&numberless, &m_registry, nullptr));
    EXPECT_EQ(m_main->sink->GetRequestFrame(unknown.Get(), reply.Out(), &ok), E_FAIL)
        << "a transaction number the command lacks";
    // The test's wrappers are released before Disconnect.
    wrapper.Reset();
    unknown.Reset();
    m_adaptor->Disconnect();
}

TEST_F(CommunicationAdaptorTest, WithoutMainObjectTheAdaptorReportsConnectionChanges)
{
    MakeAdaptor(false, true, i_kvxMCommunicate);
    EXPECT_TRUE(m_adaptor->EstablishConnection());
    EXPECT_TRUE(m_adaptor->DisestablishConnection());
    // With no main object, the adaptor itself tells the GUI about each connection change, in
    // order.
    EXPECT_EQ(m_gui.CallTexts(), (std::vector<std::string>{"NotifyConnectionStatusChange(true)",
                                                          "NotifyConnectionStatusChange(false)"}));
    EXPECT_FALSE(m_adaptor->IsOnline()) << "the connector is disconnected now";

    m_gui.ClearCalls();
    auto transaction = MakeRoutedTransaction();
    // Once the connection is down, a synchronous run fails and the GUI gets exactly one
    // CommunicationSignal whose first argument is i_kvxSStopped.
    EXPECT_FALSE(m_adaptor->ExecuteTransaction(i_ddmaTOnline, transaction.get()));
    EXPECT_EQ(m_gui.CallNames(), (std::vector<std::string>{"CommunicationSignal"}));
    EXPECT_EQ(m_gui.Calls().front().arguments.at(0), std::to_string(i_kvxSStopped));
    m_adaptor->Disconnect();
}

TEST_F(CommunicationAdaptorTest, ModeIsNotStoredBeforeInitialize)
{
    // This adaptor is never initialised: the mode stays i_kvxMDefault, QueryDisconnect answers
    // false and there is no address description.
    CCommunicationAdaptor adaptor(&m_registry, false);
    adaptor.SetCommunicationMode(i_kvxMMonitor);
    EXPECT_EQ(adaptor.GetCommunicationMode(), i_kvxMDefault);
    EXPECT_FALSE(adaptor.QueryDisconnect());
    EXPECT_EQ(adaptor.GetAddressDescription(), nullptr);
}

// The count of a COM object's references, left as it was.
ULONG ReferencesOf(IUnknown* object)
{
    // AddRef followed by Release leaves the count unchanged, and the value Release returns is the
    // count the object had before.
    object->AddRef();
    return object->Release();
}

TEST_F(CommunicationAdaptorTest, SinkZeroIsCountedOncePerHolderAndStaysBalanced)
{
    // A recording object as the connector shows the sink it was given.
    plat::CComPtr<CRoutingTestMainObject> connector = plat::CreateComObject<CRoutingTestMainObject>();
    // The recording main object stands in as the connector so the test can see which sink it was
    // given.
    m_adaptor = std::make_unique<CCommunicationAdaptor>(&m_registry, false);
    m_adaptor->putConnectorFactory([&] { return plat::CComPtr<IDDCommunication>(connector.Get()); });
    m_adaptor->Initialize(&m_core);
    m_adaptor->SetCommunicationMode(i_kvxMUseSimulator);
    const plat::CComPtr<IDDCommunicationCallBack> sink0 = connector->sink;
    ASSERT_TRUE(sink0);
    // Three references: the adaptor's, the connector's sink member and sink0.
    EXPECT_EQ(ReferencesOf(sink0.Get()), 3u) << "the adaptor, the connector and the test";
    m_adaptor->Disconnect();
    // After Disconnect only sink0 is left.
    EXPECT_EQ(ReferencesOf(sink0.Get()), 1u) << "the adaptor and the connector gave back one each";
    EXPECT_EQ(connector->calls.back(), "Disconnect");
}

TEST_F(CommunicationAdaptorTest, TheConnectorCountsTheSinkOfAnyClient)
{
    plat::CComPtr<AsyncCallBack> sink = plat::CreateComObject<AsyncCallBack>();
    {
        plat::CComPtr<CommSimConnector> connector = plat::CreateComObject<CommSimConnector>();
        // Initialize and Disconnect are repeated, and the last Initialize has no Disconnect after
        // it, so only destroying the connector at the closing brace can give that reference back.
        connector->Initialize(sink.Get());
        EXPECT_EQ(ReferencesOf(static_cast<IDDCommunicationCallBack*>(sink.Get())), 2u) << "kept with a reference of its own";
        connector->Disconnect();
        EXPECT_EQ(ReferencesOf(static_cast<IDDCommunicationCallBack*>(sink.Get())), 1u) << "given back in Disconnect";
        connector->Initialize(sink.Get());
        connector->Disconnect();
        connector->Initialize(sink.Get());
    }
    EXPECT_EQ(ReferencesOf(static_cast<IDDCommunicationCallBack*>(sink.Get())), 1u) << "given back when the connector goes";
}

// What the automation object's manage face reaches.
class CRecordingMainHolder final : public IMainCommunicationHolder {
public:
    // Stores raw pointers without adding a reference. The test's main pointer keeps each one
    // alive.
    HRESULT SetMainCommunicationObject(IDDCommunication* communication) override
    {
        received.push_back(communication);
        return S_OK;
    }

    std::vector<IDDCommunication*> received;
};

TEST_F(CommunicationAdaptorTest, ComCommunicationHandsTheMainObjectToTheFaceItWasBoundTo)
{
    plat::CComPtr<CRoutingTestMainObject> main = plat::CreateComObject<CRoutingTestMainObject>();
    CRecordingCoreCommunication adaptorDouble;
    CRecordingMainHolder holder;
    plat::CComPtr<ComCommunication> face = plat::CreateComObject<ComCommunication>();
    // Without a main-object holder, Bind fails.
    EXPECT_EQ(face->Bind(&adaptorDouble, nullptr, &m_registry, nullptr), E_FAIL) << "no binding without the face";
    ASSERT_EQ(face->Bind(&adaptorDouble, &holder, &m_registry, nullptr), S_OK);
    EXPECT_EQ(face->SetMainCommunicationObject(main.Get()), S_OK);
    EXPECT_EQ(holder.received, (std::vector<IDDCommunication*>{main.Get()}));

    MakeAdaptor(false, false, i_kvxMCommunicate);
    plat::CComPtr<ComCommunication> adaptorFace = plat::CreateComObject<ComCommunication>();
    // This overload binds the face straight to the adaptor. Setting the main object then reaches
    // CCommunicationAdaptor, which calls Initialize on it first.
    ASSERT_EQ(adaptorFace->Bind(m_adaptor.get(), &m_registry, nullptr), S_OK);
    EXPECT_EQ(adaptorFace->SetMainCommunicationObject(main.Get()), S_OK);
    EXPECT_EQ(main->calls.front(), "Initialize") << "the core's adaptor took it as its main object";
    EXPECT_TRUE(main->sink);
    m_adaptor->Disconnect();
}

// The bus-address variable "__BusAddress" of a description: its definition
// from the offline store, its values from the model, per store.
constexpr const char* kBusAddressVariableName = "__BusAddress";

CDDDefinition BusAddressDefinition()
{
    return CDDDefinition(77, kBusAddressVariableName, ddoKVariableDef);
}

// Records every definition lookup but returns a definition only for the bus-address name.
// WriteObject captures the value and its available and to-be-written flags before passing the call
// on. The cast assumes the written object is a variable.
class CBusAddressStore final : public CRecordingDataStore {
public:
    std::unique_ptr<CDDDefinition> GetDefinition(const CStrPP& name) override
    {
        CRecordingDataStore::GetDefinition(name);
        return name == CStrPP(kBusAddressVariableName) ? std::make_unique<CDDDefinition>(BusAddressDefinition())
                                                       : nullptr;
    }
    i_enumWriteObjectResult WriteObject(const CObjectLock& lock, CDDObject& object) override
    {
        written.push_back(*static_cast<const CDDVariable&>(object).getcValue());
        writtenAvailable = static_cast<const CDDVariable&>(object).getAvailable();
        writtenToBeWritten = static_cast<const CDDVariable&>(object).getToBeWritten();
        return CRecordingDataStore::WriteObject(lock, object);
    }

    std::vector<CDDCommonVariant> written;
    bool writtenAvailable = false;
    bool writtenToBeWritten = true;
};

class CBusAddressModel final : public CRecordingProcessingModel {
public:
    // Returns a new variable holding the value last stored for that access type. A type with no
    // stored value gets a default-constructed entry from the map.
    std::unique_ptr<CDDVariable> GetVariable(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        CRecordingProcessingModel::GetVariable(access, definition);
        auto variable = std::make_unique<CDDVariable>(definition);
        variable->putValue(values[access]);
        return variable;
    }
    i_enumDDBuiltinResponses WriteVariableValue(i_enumDDAccessType access, const CDDDefinition& definition,
                                                const CDDCommonVariant& value) override
    {
        values[access] = value;
        return CRecordingProcessingModel::WriteVariableValue(access, definition, value);
    }

    std::map<i_enumDDAccessType, CDDCommonVariant> values;
};

class BusAddressAdaptorTest : public CComTest {
protected:
    // The stub information names "__BusAddress" as the bus-address attribute, and the offline
    // value starts at 5. The factory yields no connector, and Initialize runs after everything
    // else is set.
    BusAddressAdaptorTest()
    {
        m_information.putStandardAttributeName(i_kvxsaNBusAddress, kBusAddressVariableName);
        m_context.putInformation(&m_information);
        m_context.putProcessingModel(&m_model);
        m_context.putDataStore(i_ddmaTOffline, &m_offline);
        m_context.putDataStore(i_ddmaTOnline, &m_online);
        m_model.values[i_ddmaTOffline] = CDDCommonVariant(5L);
        m_adaptor.putConnectorFactory([] { return plat::CComPtr<IDDCommunication>(); });
        m_adaptor.Initialize(&m_context);
    }

    void TearDown() override
    {
        m_adaptor.Disconnect();
        CComTest::TearDown();
    }

    CStubDeviceInformation m_information;
    CStubLibraryContext m_context;
    CBusAddressModel m_model;
    CBusAddressStore m_offline;
    CBusAddressStore m_online;
    CObjectRegistry m_registry;
    // Declared after m_registry, so the registry already exists when the adaptor is constructed
    // with its address.
    CCommunicationAdaptor m_adaptor {&m_registry, false};
};

TEST_F(BusAddressAdaptorTest, TheOfflineValueIsReadAndAPutValueReachesBothStores)
{
    // The bus address is looked up through the offline definition and the model, which gives 5.
    const CDDNamedVariant* read = m_adaptor.GetAddressDescription()->getcItem(CCommunicationAdaptor::kBusAddressName);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getLong(), 5) << "read from the offline data";

    CDDNamedVariantSet put;
    put.Insert(CDDNamedVariant(CCommunicationAdaptor::kBusAddressName, 9L));
    put.Insert(CDDNamedVariant("Station", 3));
    m_adaptor.SetAddressDescription(put);

    // The offline value goes through the model's WriteVariableValue. The online value is written
    // to the store under a lock, marked available and not to be written.
    EXPECT_EQ(m_model.values[i_ddmaTOffline].getLong(), 9) << "the offline variable written";
    ASSERT_EQ(m_online.written.size(), 1u) << "the online variable written under its lock";
    EXPECT_EQ(m_online.written[0].getLong(), 9);
    EXPECT_TRUE(m_online.writtenAvailable);
    EXPECT_FALSE(m_online.writtenToBeWritten);
    EXPECT_EQ(m_online.CallNames(), (std::vector<std::string>{"LockObject", "WriteObject", "ReleaseLock"}));
    // Other elements of the set that was put, such as "Station", are merged into the description.
    EXPECT_TRUE(m_adaptor.GetAddressDescription()->getcItem("Station")) << "merged";
}

TEST_F(BusAddressAdaptorTest, WithoutABusAddressVariableNeitherStoreIsTouched)
{
    CStubDeviceInformation unnamed;
    const struct {
        const char* label;
        IDeviceInformation* information;
        const char* attributeName;
    } cases[] = {
        {"no device information", nullptr, kBusAddressVariableName},
        {"no bus-address attribute", &unnamed, kBusAddressVariableName},
        {"no variable of that name", &m_information, "__Elsewhere"},
    };
    for (const auto& c : cases) {
        m_information.putStandardAttributeName(i_kvxsaNBusAddress, c.attributeName);
        m_context.putInformation(c.information);
        // QueryDisconnect answers true and drops the cached definition, so the next lookup uses
        // this case's information.
        EXPECT_TRUE(m_adaptor.QueryDisconnect()) << c.label << ": forgets the definition";
        m_offline.ClearCalls();
        CDDNamedVariantSet put;
        put.Insert(CDDNamedVariant(CCommunicationAdaptor::kBusAddressName, 9L));
        m_adaptor.SetAddressDescription(put);
        EXPECT_EQ(m_model.Count("WriteVariableValue"), 0u) << c.label;
        EXPECT_TRUE(m_online.written.empty()) << c.label;
        EXPECT_FALSE(m_adaptor.GetAddressDescription()->getcItem(CCommunicationAdaptor::kBusAddressName))
            << c.label << ": no element added";
    }
    m_information.putStandardAttributeName(i_kvxsaNBusAddress, kBusAddressVariableName);
    m_context.putInformation(&m_information);
    // After the information is restored, the element is found again.
    EXPECT_TRUE(m_adaptor.GetAddressDescription()->getcItem(CCommunicationAdaptor::kBusAddressName))
        << "looked up again once it can be found";
}

// A simulator run that never ends, on virtual time.
class CommSimConnectorTimeoutTest : public CommunicationAdaptorTest {
protected:
    // The virtual clock starts at 1000 ms, and the scoped clock installs it as the current clock
    // for the test's lifetime.
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_scopedClock{m_clock};
};

TEST_F(CommSimConnectorTimeoutTest, SynchronousRunSignalsPendingThenAborts)
{
    MakeAdaptor(false, true, i_kvxMUseSimulator);
    m_simulator.end = CScriptedCommSimulator::EEnd::Never;
    m_gui.ClearCalls();
    auto transaction = MakeRoutedTransaction();
    const std::uint64_t started = plat::CClock::NowMs();
    EXPECT_FALSE(m_adaptor->ExecuteTransaction(i_ddmaTOnline, transaction.get()));
    // A run that never ends takes exactly the default timeout of virtual time.
    EXPECT_EQ(plat::CClock::NowMs() - started, CommSimConnector::kDefaultTimeoutMs);
    // The integer division gives 59 expected pending signals.
    EXPECT_EQ(m_gui.Count("CommunicationSignal"), 6000u / 101u) << "one pending signal per 101 polls";
    EXPECT_EQ(transaction->getCommunicationResult(), BI_ABORT);
    m_adaptor->Disconnect();
}

TEST_F(CommSimConnectorTimeoutTest, ATimedOutRunLeavesTheSimulatorOnlyTheAdaptorsCopy)
{
    MakeAdaptor(false, true, i_kvxMUseSimulator);
    m_simulator.end = CScriptedCommSimulator::EEnd::Never;
    auto transaction = MakeRoutedTransaction();
    EXPECT_FALSE(m_adaptor->ExecuteTransaction(i_ddmaTOnline, transaction.get()));
    EXPECT_EQ(transaction->getCommunicationResult(), BI_ABORT) << "the outcome came back";
    // The simulator's wrapper points at a copy, not at the caller's transaction, so the caller may
    // delete its own.
    plat::CComPtr<ICDDTransactionDef> kept = m_simulator.LastTransaction();
    ASSERT_TRUE(kept);
    EXPECT_NE(Unwrap(kept.Get()), transaction.get()) << "the simulator holds a copy";
    transaction.reset();

    // The simulator may still read what it keeps after the caller let go.
    LONG number = -1;
    EXPECT_EQ(kept->get_TransNumber(&number), S_OK);
    EXPECT_EQ(number, kRoutedTransNumber);
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    EXPECT_EQ(kept->get_CommunicationResult(&result), S_OK);
    EXPECT_EQ(result, i_BI_ABORT);
    m_adaptor->Disconnect();
    m_simulator.Forget();
    // The copy lives as long as the simulator's last wrapper and is deleted when that wrapper is
    // released.
    EXPECT_EQ(m_registry.getSize(), 1u) << "the last wrapper keeps the copy";
    kept.Reset();
    EXPECT_EQ(m_registry.getSize(), 0u) << "and deletes it";
}

TEST_F(CommSimConnectorTimeoutTest, AsynchronousRunEndsAbortedAtTheTimeout)
{
    MakeAdaptor(false, true, i_kvxMUseSimulator);
    m_simulator.end = CScriptedCommSimulator::EEnd::Never;
    // The transaction is released straight into the adaptor, which owns it once the call is
    // accepted.
    EXPECT_TRUE(m_adaptor->AsyncExecuteTransaction(i_ddmaTOnline, MakeRoutedTransaction().release()));
    enumDDBuiltinResponses endedWith = BI_SUCCESS;
    m_model.OnCall("AsyncExecuteTransactionEnd", [&](const SRecordedCall& call) {
        endedWith = static_cast<CDDTransactionDef*>(call.objects.at(0))->getCommunicationResult();
    });
    // Ten ms short of the timeout no end has arrived. At the timeout exactly one end arrives, with
    // BI_ABORT.
    m_clock.Advance(CommSimConnector::kDefaultTimeoutMs - 10);
    EXPECT_EQ(m_model.Count("AsyncExecuteTransactionEnd"), 0u);
    m_clock.Advance(10);
    EXPECT_EQ(m_model.Count("AsyncExecuteTransactionEnd"), 1u);
    EXPECT_EQ(endedWith, BI_ABORT);
    // An end from the simulator after the timeout does not reach the model a second time.
    m_simulator.FinishPending();
    EXPECT_EQ(m_model.Count("AsyncExecuteTransactionEnd"), 1u) << "a late end is ignored";
    m_adaptor->Disconnect();
}

TEST_F(CommunicationAdaptorTest, InfoResponseKeepsValuesAndEchoesTheFrame)
{
    MakeAdaptor(false, true, i_kvxMUseSimulator);
    // An info response leaves Level at 0x11, and the simulator sees that value echoed as "11".
    m_simulator.responseType = rtInfo;
    auto transaction = MakeRoutedTransaction();
    RoutedLevel(*transaction).putValue(CDDCommonVariant(0x11ul));
    EXPECT_TRUE(m_adaptor->ExecuteTransaction(i_ddmaTOnline, transaction.get()));
    EXPECT_EQ(RoutedLevel(*transaction).getcValue()->getLong(), 0x11);
    EXPECT_EQ(m_simulator.LastResponseData(), "11");
    m_adaptor->Disconnect();
}

// ---- the automation face ----------------------------------------------------

TEST_F(CommunicationAdaptorTest, ComCommunicationForwardsAndLeavesTheCallersObjects)
{
    MakeAdaptor(false, false, i_kvxMDefault);
    plat::CComPtr<ComCommunication> face = plat::CreateComObject<ComCommunication>();
    ASSERT_EQ(face->Bind(m_adaptor.get(), &m_registry, nullptr), S_OK);
    // Initialize on the face returns the fixed kInitializeResult.
    EXPECT_EQ(face->Initialize(nullptr), ComCommunication::kInitializeResult);

    plat::CComPtr<ICDDNamedVariantSet> description;
    ASSERT_EQ(face->get_AddressDescription(description.Out()), S_OK);
    // Changing the description the face returned leaves the adaptor's description empty.
    Unwrap(description.Get())->Insert(CDDNamedVariant("Station", 3));
    EXPECT_EQ(m_adaptor->GetAddressDescription()->getCount(), 0) << "the get answers a copy";

    auto transaction = MakeRoutedTransaction();
    plat::CComPtr<ICDDTransactionDef> wrapper =
        plat::CComPtr<ICDDTransactionDef>::Adopt(WrapCDDTransactionDef(transaction.get(), &m_registry, nullptr));
    VARIANT_BOOL ok = VARIANT_FALSE;
    // In default mode with neither side attached, the run succeeds and the model's end receives a
    // copy, not the caller's object.
    EXPECT_EQ(face->AsyncExecuteTransaction(i_ddmaTOnline, wrapper.Get(), &ok), S_OK);
    EXPECT_NE(ok, VARIANT_FALSE);
    EXPECT_EQ(m_model.Count("AsyncExecuteTransactionEnd"), 1u);
    EXPECT_NE(m_model.Last("AsyncExecuteTransactionEnd")->objects.at(0), transaction.get()) << "a copy went";

    dtm::TypedBuffer<CDDTransactionDef> buffer(true);
    buffer.Serialize(*transaction);
    // The serialised run is decoded into the face's own copy, so Level in the caller's transaction
    // stays unavailable.
    EXPECT_EQ(face->ExecuteTransaction(i_ddmaTOnline, buffer.nbytes, buffer.bytes, &ok), S_OK);
    EXPECT_NE(ok, VARIANT_FALSE);
    EXPECT_FALSE(RoutedLevel(*transaction).getAvailable()) << "the marshal face works on its own copy";
    BYTE damaged[2] = {1, 2};
    // Both two undecodable bytes and a null buffer with a count of 4 are refused with E_FAIL.
    EXPECT_EQ(face->ExecuteTransaction(i_ddmaTOnline, 2, damaged, &ok), E_FAIL);
    EXPECT_EQ(face->ExecuteTransaction(i_ddmaTOnline, 4, nullptr, &ok), E_FAIL);

    EXPECT_EQ(face->SetMainCommunicationObject(nullptr), E_FAIL);
    LONG count = 0;
    BYTE* bytes = nullptr;
    // The returned buffer belongs to the caller, who frees it with CoTaskMemFree.
    EXPECT_EQ(face->GetAddressDescription(&count, &bytes), S_OK);
    CoTaskMemFree(bytes);

    // The test's wrappers are released before Disconnect so the registry can empty.
    description.Reset();
    wrapper.Reset();
    m_adaptor->Disconnect();
    EXPECT_EQ(face->IsOnline(&ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE) << "a disconnected adaptor answers false";
}

} // namespace
