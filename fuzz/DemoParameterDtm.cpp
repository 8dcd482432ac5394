/*
 * Runs one sample-device context for fuzzing parameter documents. It creates a private temp folder
 * with stub schemas, installs a recording message box, turns on a registry value, points the
 * device-library path at the demo folder, and initialises the COM context before taking a snapshot
 * of its two data stores. Reset restores or checks the stores between inputs. The lock methods
 * count takes and releases so that LockGivenBack can check their pairing.
 */
#include "fuzz/DemoParameterDtm.h"

#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/LibraryContextInterface.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/xml/XdrSchema.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr char16_t kDemoDtmSettingsKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
constexpr const char* kDemoSchemaNames[] = {"DTMParameterSchema.xml", "FDTDataTypesSchema.xml"};

fs::path NewDemoParameterFolder()
{
    // mkdtemp fills in the trailing six X characters and creates the folder. Nothing can run
    // without it, so failure aborts.
    std::string pattern = (fs::temp_directory_path() / "fuzz-parameter-document").string() + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

} // namespace

CDemoParameterDtm::CDemoParameterDtm() : m_folder(NewDemoParameterFolder())
{
    for (const char* name : kDemoSchemaNames)
        std::ofstream(m_folder / name) << plat::EmptyXdrSchemaText();
    SetHostSchemaPath(plat::Utf8ToUtf16(m_folder.string()));
    plat::CMessageBoxService::Install(&m_boxes);
    m_registry.CreateKey(kDemoDtmSettingsKey);
    m_registry.SetValue(kDemoDtmSettingsKey, u"GetExportedVariables", plat::CRegistryValue::FromDWord(1));
    // The last argument 1 overwrites any value already set.
    setenv(kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER, 1);
    m_context = plat::CreateComObject<CContext>();
    // Short-circuit evaluation: InitProcessingModel runs only after Init succeeds.
    if (m_context->Init(plat::CBstr(u"demo").Get()) != S_OK || m_context->InitProcessingModel() != S_OK)
        std::abort();
    LONG_PTR core = 0;
    // A zero core pointer aborts, just as a failed call does.
    if (m_context->GetContextPtr(&core) != S_OK || !core)
        std::abort();
    ILibraryContext& library = *LiveLibraryContext(core);
    // Emplaced last, so the snapshot sees the stores after the processing model is initialised.
    m_dataSets.emplace(*library.getDataStore(i_ddmaTOnline), *library.getDataStore(i_ddmaTOffline));
}

CDemoParameterDtm::~CDemoParameterDtm()
{
    // The context is disconnected before its pointer is released. remove_all with an error_code
    // does not throw.
    m_context->Disconnect();
    m_context.Reset();
    plat::CMessageBoxService::Install(nullptr);
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

void CDemoParameterDtm::Reset()
{
    // A document that does not parse is reported and refused before
    // anything reaches the stores, by the same steps for every such
    // document: the stores are checked untouched, and in full now and then.
    const bool parsed = m_reports.Count() == 0;
    // The count must be read before Clear, otherwise every document would look parsed.
    m_reports.Clear();
    if (parsed)
        m_dataSets->Restore();
    else if (!m_dataSets->CheckRefusedInput())
        std::abort();
    m_boxes.Clear();
}

std::u16string CDemoParameterDtm::ReportFolder() const
{
    return plat::Utf8ToUtf16(m_folder.string());
}

plat::CComPtr<IDDContext> CDemoParameterDtm::GetContext()
{
    return m_context.Get();
}

plat::CComPtr<IDDInformation> CDemoParameterDtm::CreateContext()
{
    plat::CComPtr<IDDInformation> information;
    if (FAILED(m_context->get_Information(information.Out())))
        std::abort();
    return information;
}

bool CDemoParameterDtm::TakeDataSetLock()
{
    // A second take without a release aborts.
    if (m_lockHeld)
        std::abort();
    m_lockHeld = true;
    ++m_takes;
    return true;
}

bool CDemoParameterDtm::ReleaseDataSetLock()
{
    // Nothing is checked here. For example, take, release, release leaves 1 take and 2 releases,
    // so LockGivenBack returns false.
    m_lockHeld = false;
    ++m_releases;
    return true;
}
