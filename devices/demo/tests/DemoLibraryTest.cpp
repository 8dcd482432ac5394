/*
 * Loads the demo device library and its variants through the device library loader and a library
 * context, checking name-based lookup in the device library folders and the exported entry points.
 * It also checks the errors for a missing library or a missing function, and the device
 * information the loaded library reports. Each test builds its own loader, so the loaded-library
 * counts are independent.
 */
#include "core/processing/DeviceInformation.h"
#include "core/processing/DeviceLibrary.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/DeviceLibraryLoader.h"
#include "core/processing/LibraryContext.h"
#include "devices/demo/DemoDevice.h"
#include "devices/demo/tests/DemoModules.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/base/FilePath.h"
#include "testsupport/RecordingProcessingModel.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class DemoLibraryTest : public ::testing::Test {
protected:
    // Constructed before the loader, so it is in place when the loader is created and looks for
    // libraries.
    CDemoDeviceFolders m_folders;
    CDeviceLibraryLoader m_loader;
};

TEST_F(DemoLibraryTest, LoadsByNameFromTheDeviceLibraryFolders)
{
    // Looking up an entry point by library name is what loads the library.
    EXPECT_NE(m_loader.GetLibraryFunction(EntryPoint(kDemoLibrary, kGetInformationName)), nullptr);
    EXPECT_EQ(m_loader.LibraryPath(kDemoLibrary), ModulePath(kDemoDeviceFolder, kDemoLibrary));
    // The demo library is loaded once.
    EXPECT_EQ(m_loader.LibraryCount(), 1u);
}

TEST(DemoLibraryFolders, IsNotFoundWhenItsFolderIsNotADeviceLibraryFolder)
{
    // Points the library path variable at the variant folder for this test only, so the demo
    // library cannot be found.
    CScopedEnvironmentVariable path(kDeviceLibraryPathVariable, kDemoVariantFolder);
    CDeviceLibraryLoader loader;
    const SThrownError error =
        ErrorOf([&] { loader.GetLibraryFunction(EntryPoint(kDemoLibrary, kGetInformationName)); });
    // The failure leaves nothing loaded.
    EXPECT_EQ(error.number, 2002u);
    EXPECT_EQ(error.description, "Library \"demo\" not found!");
    EXPECT_EQ(loader.LibraryCount(), 0u);
}

TEST_F(DemoLibraryTest, ExportsItsEntryPointsAndNothingElse)
{
    std::string error;
    // Opens the built module directly, bypassing the loader, to inspect its symbol table.
    const auto module = plat::CDynamicLibrary::Open(ModulePath(kDemoDeviceFolder, kDemoLibrary), error);
    ASSERT_TRUE(module) << error;
    for (const char* entryPoint :
         {kGetInformationName, kGetAttributeCalculationName, kGetAttributeCalcDataCategoryName})
        EXPECT_NE(module->Symbol(entryPoint), nullptr) << entryPoint;
    // demo::FindDemoMethod(int), demo::CDemoDescription::CDemoDescription(),
    // the type information of demo::CDemoInformation.
    for (const char* hidden :
         {"_ZN4demo14FindDemoMethodEi", "_ZN4demo16CDemoDescriptionC1Ev", "_ZTIN4demo17CDemoInformationE"})
        EXPECT_EQ(module->Symbol(hidden), nullptr) << hidden;
}

// Which entry points each variant resolves; a missing one fails with 2003
// and leaves its library loaded.
struct SEntryPointCase {
    const char* library;
    const char* function;
    bool exported;
};

TEST_F(DemoLibraryTest, VariantsResolveTheirEntryPointsAsTheLoaderSpecifies)
{
    // Each variant lacks exactly one of the three entry points; the demo library exports all of
    // them.
    const SEntryPointCase cases[] = {
        {kDemoLibrary, kGetInformationName, true},
        {kDemoLibrary, kGetAttributeCalculationName, true},
        {kDemoLibrary, kGetAttributeCalcDataCategoryName, true},
        {kNoCategoryLibrary, kGetInformationName, true},
        {kNoCategoryLibrary, kGetAttributeCalculationName, true},
        {kNoCategoryLibrary, kGetAttributeCalcDataCategoryName, false},
        {kNoAttributeCalculationLibrary, kGetInformationName, true},
        {kNoAttributeCalculationLibrary, kGetAttributeCalculationName, false},
        {kNoAttributeCalculationLibrary, kGetAttributeCalcDataCategoryName, true},
    };
    for (const SEntryPointCase& entry : cases) {
        SCOPED_TRACE(std::string(entry.library) + "::" + entry.function);
        // A fresh loader per case keeps loaded libraries from leaking between cases.
        CDeviceLibraryLoader loader;
        void* address = nullptr;
        // Any thrown error is captured; for an exported entry, number 0 means no error was raised.
        const SThrownError error =
            ErrorOf([&] { address = loader.GetLibraryFunction(EntryPoint(entry.library, entry.function)); });
        if (entry.exported) {
            EXPECT_EQ(error.number, 0u) << error.description;
            EXPECT_NE(address, nullptr);
        } else {
            EXPECT_EQ(error.number, 2003u);
            EXPECT_EQ(error.source, "Tessary.DLL");
            EXPECT_EQ(error.description, std::string("Library \"") + entry.library + "\" does not export function \"" +
                                             entry.function + "\"!");
        }
        // The demo library lives in the device folder and the variants in the variant folder.
        const char* folder = std::string(entry.library) == kDemoLibrary ? kDemoDeviceFolder : kDemoVariantFolder;
        EXPECT_EQ(loader.LibraryPath(entry.library), ModulePath(folder, entry.library));
        // The library stays loaded even after a failed lookup.
        EXPECT_EQ(loader.LibraryCount(), 1u);
    }
}

// Calls any string getter of the information through a member-function pointer and copies the
// result.
std::string Text(void (IDeviceInformation::*getter)(CStrPP&), IDeviceInformation& information)
{
    CStrPP text;
    (information.*getter)(text);
    return text.ptr();
}

std::string AttributeName(IDeviceInformation& information, i_enumStandardAttributeName attribute)
{
    CStrPP text;
    information.StandardAttributeName(attribute, text);
    return text.ptr();
}

class DemoContextTest : public DemoLibraryTest {
protected:
    // The recording model is put in before any library loads, so the context's calls on it are
    // recorded from the start.
    DemoContextTest() { m_context.putProcessingModel(&m_model); }

    CRecordingProcessingModel m_model;
    CLibraryContext m_context;
};

TEST_F(DemoContextTest, KeepsTheInformationOfAPressureTransmitter)
{
    m_context.LoadDeviceLibrary(kDemoLibrary);
    IDeviceInformation* information = m_context.getInformation();
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(information->EDDType(), i_kvxbTPB);
    EXPECT_EQ(information->ManufacturerID(), demo::kManufacturerId);
    EXPECT_EQ(information->DeviceID(), demo::kIdentNumber);
    EXPECT_EQ(information->DeviceVersion(), demo::kDeviceVersion);
    EXPECT_EQ(Text(&IDeviceInformation::ManufacturerName, *information), demo::kManufacturerName);
    EXPECT_EQ(Text(&IDeviceInformation::DeviceName, *information), demo::kDeviceName);
    EXPECT_EQ(Text(&IDeviceInformation::ServerName, *information), ModulePath(kDemoDeviceFolder, kDemoLibrary));
    // The second query must return the same server name and data path.
    EXPECT_EQ(Text(&IDeviceInformation::ServerName, *information), ModulePath(kDemoDeviceFolder, kDemoLibrary))
        << "asked again";
    const std::string dataPath = plat::JoinPath(kDemoDeviceFolder, demo::kDataFolderName);
    EXPECT_EQ(Text(&IDeviceInformation::DataPath, *information), dataPath) << "beside the library";
    EXPECT_EQ(Text(&IDeviceInformation::DataPath, *information), dataPath) << "asked again";
    // These texts are only required to be non-empty; their values are not checked.
    for (auto getter : {&IDeviceInformation::DeviceDescription, &IDeviceInformation::CompilerVersion,
                        &IDeviceInformation::ProductVersion, &IDeviceInformation::DDLVersion,
                        &IDeviceInformation::TechnicalDescription, &IDeviceInformation::CompilationTime})
        EXPECT_FALSE(Text(getter, *information).empty());

    EXPECT_EQ(AttributeName(*information, i_kvxsaNTag), "TAG_DESC");
    EXPECT_EQ(AttributeName(*information, i_kvxsaNBusAddress), "__KVX__BusAddress");
    EXPECT_EQ(AttributeName(*information, i_kvxsaNCommunicationMenu), "__KVX__CommunicationMenu");
    // The undefined attribute has an empty name.
    EXPECT_EQ(AttributeName(*information, i_kvxsaNUndefined), "");
    EXPECT_EQ(m_context.getDeviceLibraryName(), CStrPP(kDemoLibrary));
    // Loading the library initializes the processing model once and calls nothing else on it.
    EXPECT_EQ(m_model.CallNames(), std::vector<std::string>{"Initialize"});
}

// Only the attribute calculation is missing: the context loads the variant,
// and the processing model's resolution fails later.
TEST_F(DemoContextTest, LoadsTheVariantWithoutAttributeCalculation)
{
    m_context.LoadDeviceLibrary(kNoAttributeCalculationLibrary);
    ASSERT_NE(m_context.getInformation(), nullptr);
    // A separate loader stands in for the processing model's own resolution.
    CDeviceLibraryLoader modelLoader;
    const SThrownError error = ErrorOf([&] {
        modelLoader.GetLibraryFunction(EntryPoint(kNoAttributeCalculationLibrary, kGetAttributeCalculationName));
    });
    EXPECT_EQ(error.number, 2003u);
}

} // namespace
