/*
 * Checks CLibraryContext, which holds a device library's components and drives their life cycle.
 * Components are handed in as raw pointers, and setting one calls nothing on it. LoadDeviceLibrary
 * opens a test library, keeps its device information and name, then initialises the components in
 * a fixed order. QueryDisconnect asks them in another order and stops at the first refusal, and
 * Disconnect reaches all of them in that same order. The fixture's recording doubles write their
 * protocol calls into one log, so the tests can compare the order across components.
 */
#include "core/processing/DeviceInformation.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/tests/TestDeviceLibraries.h"
#include "core/processing/tests/TestLibraryProbe.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"
#include "testsupport/RecordingCoreCommunication.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingDataStore.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/RecordingProcessingModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

namespace {

// A context with all seven components, each a recording double whose
// protocol calls also go into one shared log, so that their order across
// the components shows.
class LibraryContextTest : public ::testing::Test {
protected:
    // Watching is set up before the components are handed to the context, so every call the
    // context makes is logged.
    LibraryContextTest()
    {
        Watch(m_tracer, "tracer");
        Watch(m_errorHandler, "errorHandler");
        Watch(m_model, "model");
        Watch(m_communication, "communication");
        Watch(m_offline, "offline");
        Watch(m_online, "online");
        Watch(m_gui, "gui");
        m_context.putCommunication(&m_communication);
        m_context.putErrorHandler(&m_errorHandler);
        m_context.putDataStore(i_ddmaTOffline, &m_offline);
        m_context.putDataStore(i_ddmaTOnline, &m_online);
        m_context.putProcessingModel(&m_model);
        m_context.putTracer(&m_tracer);
        m_context.putGUI(&m_gui);
    }

    // Each of the five protocol members gets a callback that appends "name.member" to the shared
    // log; a failed initialisation test adds a second callback to one member later.
    void Watch(CCallRecorder& component, const std::string& name)
    {
        for (const char* member : {"Initialize", "QueryDisconnect", "QueryGUIDisconnect", "Disconnect", "GUIDisconnect"})
            component.OnCall(member, [this, name](const SRecordedCall& call) { m_log.push_back(name + "." + call.name); });
    }

    // The folder is declared first and destroyed last, so the device library is still in place
    // when the context, declared last and destroyed first, releases it. The log is declared before
    // the doubles whose callbacks write into it.
    CScopedDeviceFolder m_folder;
    Texts m_log;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errorHandler;
    CRecordingProcessingModel m_model;
    CRecordingCoreCommunication m_communication;
    CRecordingDataStore m_offline;
    CRecordingDataStore m_online;
    CRecordingCoreGUI m_gui;
    CLibraryContext m_context;
};

// Returns the error number of the ECommonException the load throws. It returns 0 when the load
// succeeds, so a case expecting a real error number fails instead of passing silently.
std::uint32_t ErrorNumberOf(ILibraryContext& context, const char* library)
{
    try {
        context.LoadDeviceLibrary(library);
    } catch (const ECommonException& error) {
        return error.getErrorNumber();
    }
    return 0;
}

} // namespace

TEST(LibraryContext, StartsWithItsInitialValues)
{
    // The factory gives an untouched context, so every component getter must start out null.
    std::unique_ptr<ILibraryContext> context = NewLibraryContext();
    EXPECT_STREQ(context->getLanguage().ptr(), "en");
    EXPECT_STREQ(context->getBuiltinLibraryIdentifier().ptr(), "Tessary.DLL::GetBuiltinLibrary");
    EXPECT_EQ(context->getInformation(), nullptr);
    EXPECT_EQ(context->getProcessingModel(), nullptr);
    EXPECT_EQ(context->getDataStore(i_ddmaTOnline), nullptr);
    EXPECT_EQ(context->getDataStore(i_ddmaTOffline), nullptr);
    EXPECT_EQ(context->getCommunication(), nullptr);
    EXPECT_EQ(context->getGUI(), nullptr);
    EXPECT_EQ(context->getErrorHandler(), nullptr);
    EXPECT_EQ(context->getTracer(), nullptr);
}

// Traced against the rule: putDataStore(i_ddmaTUnknown) is not 1, so third lands in the online
// slot; getDataStore(7) is not 0, so it yields the offline store.
TEST(LibraryContext, StoresAreChosenDifferentlyByGetterAndSetter)
{
    // The getter gives the online store for 0 only, the setter sets the
    // offline store for 1 only.
    CLibraryContext context;
    CRecordingDataStore first, second, third;
    context.putDataStore(i_ddmaTOffline, &first);
    context.putDataStore(i_ddmaTOnline, &second);
    EXPECT_EQ(context.getDataStore(i_ddmaTOnline), &second);
    EXPECT_EQ(context.getDataStore(i_ddmaTOffline), &first);
    EXPECT_EQ(context.getDataStore(i_ddmaTUnknown), &first);
    EXPECT_EQ(context.getDataStore(static_cast<i_enumDDAccessType>(7)), &first);
    context.putDataStore(i_ddmaTUnknown, &third);
    EXPECT_EQ(context.getDataStore(i_ddmaTOnline), &third);
    context.putDataStore(static_cast<i_enumDDAccessType>(7), &second);
    EXPECT_EQ(context.getDataStore(i_ddmaTOnline), &second);
    EXPECT_EQ(context.getDataStore(i_ddmaTOffline), &first);
}

TEST(LibraryContext, LanguageGoesToTheGUIOnceOneIsSet)
{
    CLibraryContext context;
    context.putLanguage("fr");
    EXPECT_STREQ(context.getLanguage().ptr(), "fr");

    CRecordingCoreGUI gui;
    context.putGUI(&gui);
    // Setting the GUI must not push the current language to it; only a later putLanguage does.
    EXPECT_TRUE(gui.Calls().empty()) << "setting a component calls nothing on it";
    context.putLanguage("de");
    EXPECT_STREQ(context.getLanguage().ptr(), "de");
    EXPECT_EQ(gui.CallTexts(), Texts{"LanguageIdentifier(de)"});
}

TEST(LibraryContext, BuiltinLibraryIdentifierIsKeptAsGiven)
{
    CLibraryContext context;
    context.putBuiltinLibraryIdentifier("other::Factory");
    EXPECT_STREQ(context.getBuiltinLibraryIdentifier().ptr(), "other::Factory");
}

TEST_F(LibraryContextTest, LoadingKeepsTheInformationAndInitialisesTheComponentsInOrder)
{
    m_context.LoadDeviceLibrary(kGoodLibrary);

    // The information must come from the loaded library itself, so its device name is the test
    // library's.
    ASSERT_NE(m_context.getInformation(), nullptr);
    CStrPP name;
    m_context.getInformation()->DeviceName(name);
    EXPECT_STREQ(name.ptr(), "Test Device");
    EXPECT_STREQ(m_context.getDeviceLibraryName().ptr(), kGoodLibrary);
    // Components are initialised tracer first and GUI last; anything depending on the tracer or
    // error handler can rely on them being ready.
    EXPECT_EQ(m_log, (Texts{"tracer.Initialize", "errorHandler.Initialize", "model.Initialize",
                            "communication.Initialize", "offline.Initialize", "online.Initialize",
                            "gui.Initialize"}));
    // Each Initialize call must receive the context through its ILibraryContext interface; the
    // cast makes the compared pointer the interface address.
    for (CCallRecorder* component : std::initializer_list<CCallRecorder*>{
             &m_tracer, &m_errorHandler, &m_model, &m_communication, &m_offline, &m_online, &m_gui})
        EXPECT_EQ(component->Last("Initialize")->objects, std::vector<void*>{static_cast<ILibraryContext*>(&m_context)});
}

TEST_F(LibraryContextTest, FailedLoadKeepsNothingAndInitialisesNothing)
{
    struct SCase {
        const char* library;
        std::uint32_t error;
    };
    // A missing library, one without the information function, and one whose function returns null
    // each fail with their own error number.
    const SCase cases[] = {
        {"no_such_device", 2002},
        {kNoInformationLibrary, 2003},
        {kNullInformationLibrary, static_cast<std::uint32_t>(E_FAIL)},
    };
    // All cases share one fixture, so nothing may pile up in the log or the kept state across
    // failed loads.
    for (const SCase& test : cases) {
        EXPECT_EQ(ErrorNumberOf(m_context, test.library), test.error) << test.library;
        EXPECT_EQ(m_context.getInformation(), nullptr) << test.library;
        EXPECT_STREQ(m_context.getDeviceLibraryName().ptr(), "") << test.library;
        EXPECT_TRUE(m_log.empty()) << test.library;
    }
    // Even after failed loads the model is asked to initialise, with no library name as its
    // argument.
    m_context.InitProcessingModel();
    EXPECT_EQ(m_model.CallTexts(), Texts{"InitializeAttributeCalculation()"});
}

TEST_F(LibraryContextTest, NullInformationIsReportedClearly)
{
    try {
        m_context.LoadDeviceLibrary(kNullInformationLibrary);
        FAIL() << "no error";
    } catch (const ECommonException& error) {
        EXPECT_STREQ(error.getErrorSource().ptr(), "Tessary.DLL");
        EXPECT_EQ(std::string(error.getErrorDescription().ptr()),
                  "Library \"" + std::string(kNullInformationLibrary) + "\" returned no device information!");
    }
}

TEST_F(LibraryContextTest, ComponentFailingToInitialiseStopsTheLoadThere)
{
    // Throwing from the model's Initialize shows that initialisation stops at the failing
    // component.
    m_model.OnCall("Initialize", [](const SRecordedCall&) { throw std::runtime_error("model refuses"); });
    EXPECT_THROW(m_context.LoadDeviceLibrary(kGoodLibrary), std::runtime_error);
    EXPECT_EQ(m_log, (Texts{"tracer.Initialize", "errorHandler.Initialize"}));
    // The information and name are stored before initialisation starts, so they stay after the
    // failure.
    EXPECT_NE(m_context.getInformation(), nullptr);
    EXPECT_STREQ(m_context.getDeviceLibraryName().ptr(), kGoodLibrary);
}

TEST_F(LibraryContextTest, InitProcessingModelPassesTheLibraryNameAndTheAnswer)
{
    m_context.LoadDeviceLibrary(kGoodLibrary);
    // The queued false answers only the first call; the next call gets the double's default true.
    m_model.Queue("InitializeAttributeCalculation", false);
    EXPECT_FALSE(m_context.InitProcessingModel());
    EXPECT_TRUE(m_context.InitProcessingModel());
    EXPECT_EQ(m_model.Last("InitializeAttributeCalculation")->arguments, Texts{kGoodLibrary});
}

TEST_F(LibraryContextTest, QueryDisconnectStopsAtTheFirstRefusal)
{
    // The query order differs from the initialisation order: model first, tracer last, and the GUI
    // is asked through QueryGUIDisconnect.
    const Texts order = {"model.QueryDisconnect",   "communication.QueryDisconnect", "gui.QueryGUIDisconnect",
                         "offline.QueryDisconnect", "online.QueryDisconnect",        "errorHandler.QueryDisconnect",
                         "tracer.QueryDisconnect"};
    CCallRecorder* components[] = {&m_model, &m_communication, &m_gui, &m_offline, &m_online, &m_errorHandler, &m_tracer};

    EXPECT_TRUE(m_context.QueryDisconnect());
    EXPECT_EQ(m_log, order);
    // In each pass one component refuses; the log must then hold the components before it plus the
    // refusing one, for example at index 2 the model, communication and GUI queries.
    for (std::size_t refusing = 0; refusing < order.size(); ++refusing) {
        m_log.clear();
        // The member name is the text after the dot, for example "gui.QueryGUIDisconnect" gives
        // "QueryGUIDisconnect".
        const std::string member = order[refusing].substr(order[refusing].find('.') + 1);
        components[refusing]->Queue(member, false);
        EXPECT_FALSE(m_context.QueryDisconnect()) << order[refusing];
        EXPECT_EQ(m_log, Texts(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(refusing) + 1));
    }
}

TEST_F(LibraryContextTest, DisconnectReachesEveryComponentInOrder)
{
    m_context.Disconnect();
    EXPECT_EQ(m_log, (Texts{"model.Disconnect", "communication.Disconnect", "gui.GUIDisconnect", "offline.Disconnect",
                            "online.Disconnect", "errorHandler.Disconnect", "tracer.Disconnect"}));
}

TEST(LibraryContext, ComponentsNotSetAreSkipped)
{
    CScopedDeviceFolder folder;
    CLibraryContext context;
    CRecordingCoreTracer tracer;
    context.putTracer(&tracer);
    context.LoadDeviceLibrary(kGoodLibrary);
    EXPECT_TRUE(context.QueryDisconnect());
    context.Disconnect();
    // Without a processing model InitProcessingModel has nothing to ask and answers false.
    EXPECT_FALSE(context.InitProcessingModel()) << "no processing model to initialise";
    EXPECT_EQ(tracer.CallNames(), (Texts{"Initialize", "QueryDisconnect", "Disconnect"}));
}

TEST(LibraryContext, DestructionDeletesTheInformationBeforeReleasingTheLibrary)
{
    CScopedDeviceFolder folder;
    const std::string path = TestLibraryPath(kGoodLibrary);
    // The count is taken relative to its value now, since other tests may already have destroyed
    // information objects.
    const int destroyedBefore = DestroyedInformationCount();
    {
        CLibraryContext context;
        context.LoadDeviceLibrary(kGoodLibrary);
        // Loading the same library twice must destroy the first information object and still keep
        // the library open.
        context.LoadDeviceLibrary(kGoodLibrary);
        EXPECT_EQ(DestroyedInformationCount(), destroyedBefore + 1) << "a second load replaces the information";
        EXPECT_TRUE(IsLoaded(path));
    }
    // On destruction the second information object goes too, and only after that the library is
    // unloaded.
    EXPECT_EQ(DestroyedInformationCount(), destroyedBefore + 2);
    EXPECT_FALSE(IsLoaded(path));
}
