/*
 * Checks CDeviceLibraryLoader. It splits a "library::function" identifier at its first "::", loads
 * the named library from the device folders or uses the core module for "Tessary.DLL", and
 * resolves only that library's own exports. Failures are thrown as ECommonException with source
 * "Tessary.DLL": 2001 for an identifier without a separator, 2002 for a library not found and 2003
 * for a missing function. A loaded library is cached by its exact name and counted by
 * LibraryCount. Each loader holds its own load and releases it when destroyed.
 */
#include "core/processing/DeviceInformation.h"
#include "core/processing/DeviceLibrary.h"
#include "core/processing/DeviceLibraryLoader.h"
#include "core/processing/tests/TestDeviceLibraries.h"
#include "core/processing/tests/TestLibraryProbe.h"
#include "core/values/CommonException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Copies of the exception's three fields, so they outlive the exception they came from.
struct SLoaderError {
    std::uint32_t number = 0;
    std::string source;
    std::string description;
};

// Runs the call and returns the fields of the ECommonException it throws. If it returns normally,
// a failure is recorded and a zeroed struct is returned, so the checks that follow fail instead of
// reading garbage.
template <typename Call>
SLoaderError ErrorOf(Call call)
{
    try {
        call();
    } catch (const ECommonException& error) {
        // The ptr() texts are copied into std::string while the exception is still alive, inside
        // the catch block.
        return {error.getErrorNumber(), error.getErrorSource().ptr(), error.getErrorDescription().ptr()};
    }
    ADD_FAILURE() << "no ECommonException";
    return {};
}

// Each test gets a fresh loader with an empty cache, under the scoped device folder.
class DeviceLibraryLoaderTest : public ::testing::Test {
protected:
    CScopedDeviceFolder m_folder;
    CDeviceLibraryLoader m_loader;
};

} // namespace

TEST(DeviceLibraryIdentifier, SplitsAtTheFirstSeparator)
{
    struct SCase {
        const char* identifier;
        const char* library;
        const char* function;
    };
    // The split is at the first "::" only. "A::B::C" keeps "B::C" as the function, a single colon
    // as in "a:b::c" stays part of the library, and either side may be empty.
    const SCase cases[] = {
        {"demo::GetInformation", "demo", "GetInformation"},
        {"A::B::C", "A", "B::C"},
        {"::F", "", "F"},
        {"L::", "L", ""},
        {"a:b::c", "a:b", "c"},
        {"Tessary.DLL::GetBuiltinLibrary", "Tessary.DLL", "GetBuiltinLibrary"},
    };
    for (const SCase& test : cases) {
        EXPECT_STREQ(CDeviceLibraryLoader::GetLibraryName(test.identifier).ptr(), test.library) << test.identifier;
        EXPECT_STREQ(CDeviceLibraryLoader::GetFunctionName(test.identifier).ptr(), test.function) << test.identifier;
    }
}

TEST(DeviceLibraryIdentifier, WithoutSeparatorIsError2001QuotingTheIdentifier)
{
    // None of these contains "::", including the single-colon form and the empty string.
    for (const char* identifier : {"demo.so", "demo:GetInformation", ""}) {
        // Both static splitters are taken as function pointers so each identifier is checked
        // against both with the same expectations.
        for (auto split : {&CDeviceLibraryLoader::GetLibraryName, &CDeviceLibraryLoader::GetFunctionName}) {
            const SLoaderError error = ErrorOf([&] { split(identifier); });
            EXPECT_EQ(error.number, 2001u);
            EXPECT_EQ(error.source, "Tessary.DLL");
            EXPECT_EQ(error.description, std::string("Wrong library identifier \"") + identifier + "\"!");
        }
    }
}

TEST_F(DeviceLibraryLoaderTest, ResolvesTheEntryPointsOfADeviceLibrary)
{
    const auto getInformation =
        m_loader.GetFunction<GetInformationFunction>(CStrPP(kGoodLibrary) + "::" + kGetInformationName);
    ASSERT_NE(getInformation, nullptr);
    // The object returned by the entry point is owned by the test through unique_ptr.
    std::unique_ptr<IDeviceInformation> information(getInformation());
    CStrPP name;
    information->DeviceName(name);
    EXPECT_STREQ(name.ptr(), "Test Device");
    information.reset();

    const auto getCategories = m_loader.GetFunction<GetAttributeCalcDataCategoryFunction>(
        CStrPP(kGoodLibrary) + "::" + kGetAttributeCalcDataCategoryName);
    // The entry point fills the pointer and the count. The test library reports four categories,
    // and the last one is 4.
    std::int16_t* categories = nullptr;
    std::int32_t count = 0;
    getCategories(&categories, &count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(categories[3], 4);

    // The second lookup reuses the cached library instead of loading it again.
    EXPECT_EQ(m_loader.LibraryCount(), 1u) << "one load for both functions";
    EXPECT_EQ(m_loader.LibraryPath(kGoodLibrary), TestLibraryPath(kGoodLibrary));
}

TEST_F(DeviceLibraryLoaderTest, MissingLibraryIsError2002AndCachesNothing)
{
    const SLoaderError error = ErrorOf([&] { m_loader.GetLibraryFunction("no_such_device::GetInformation"); });
    EXPECT_EQ(error.number, 2002u);
    EXPECT_EQ(error.source, "Tessary.DLL");
    EXPECT_EQ(error.description, "Library \"no_such_device\" not found!");
    // A library that could not be found leaves no cache entry behind.
    EXPECT_EQ(m_loader.LibraryCount(), 0u);
}

TEST_F(DeviceLibraryLoaderTest, NamesLeadingOutOfTheDeviceFoldersAreRefused)
{
    // DEVLORE_FILE names a file outside the device folders, and the "../devices/" form climbs out
    // of them by a relative path.
    const std::string outside = DEVLORE_FILE;
    const std::string escaping = "../devices/" + std::string(kGoodLibrary);
    for (const std::string& library : {outside, escaping}) {
        const SLoaderError error = ErrorOf([&] { m_loader.GetLibraryFunction(CStrPP(library.c_str()) + "::X"); });
        EXPECT_EQ(error.number, 2002u) << library;
        // The description quotes the library name exactly as it was given.
        EXPECT_EQ(error.description, "Library \"" + library + "\" not found!");
    }
    EXPECT_EQ(m_loader.LibraryCount(), 0u);
}

TEST_F(DeviceLibraryLoaderTest, NamesInsideTheDeviceFoldersAreFound)
{
    // Three spellings of one library inside the folders: with the .so suffix, as a full path and
    // relative to the current directory. A fresh loader per spelling means no spelling is found
    // through the cache of another.
    for (const std::string& library : {std::string(kGoodLibrary) + ".so", TestLibraryPath(kGoodLibrary),
                                       "./" + std::string(kGoodLibrary)}) {
        CDeviceLibraryLoader loader;
        EXPECT_NE(loader.GetLibraryFunction(CStrPP(library.c_str()) + "::GetInformation"), nullptr) << library;
    }
}

TEST_F(DeviceLibraryLoaderTest, MissingFunctionIsError2003AndKeepsTheLibrary)
{
    const SLoaderError error = ErrorOf([&] { m_loader.GetLibraryFunction(CStrPP(kNoInformationLibrary) + "::GetInformation"); });
    EXPECT_EQ(error.number, 2003u);
    EXPECT_EQ(error.source, "Tessary.DLL");
    EXPECT_EQ(error.description,
              "Library \"" + std::string(kNoInformationLibrary) + "\" does not export function \"GetInformation\"!");
    // The library stays cached even though the function was missing, so the next lookup reuses it
    // and the count stays at one.
    EXPECT_EQ(m_loader.LibraryCount(), 1u);
    EXPECT_NE(m_loader.GetLibraryFunction(CStrPP(kNoInformationLibrary) + "::GetAttributeCalculation"), nullptr);
    EXPECT_EQ(m_loader.LibraryCount(), 1u);
}

TEST_F(DeviceLibraryLoaderTest, FunctionsOfOtherModulesDoNotCount)
{
    // The library itself needs malloc, but does not export it: a function
    // found only in a dependency must not stand in for the library's own.
    const SLoaderError error = ErrorOf([&] { m_loader.GetLibraryFunction(CStrPP(kNoCategoryLibrary) + "::malloc"); });
    EXPECT_EQ(error.number, 2003u);
    // A function that a device library may leave out is not treated specially: it is still error
    // 2003.
    const SLoaderError optional =
        ErrorOf([&] { m_loader.GetLibraryFunction(CStrPP(kNoCategoryLibrary) + "::GetAttributeCalcDataCategory"); });
    EXPECT_EQ(optional.number, 2003u);
}

TEST_F(DeviceLibraryLoaderTest, CoreLibraryNameIsTheCoreModuleItself)
{
    // With no device folder configured, the core name must still resolve, because it does not go
    // through the folders.
    CScopedDeviceFolder noFolders("");
    const SLoaderError error = ErrorOf([&] { m_loader.GetLibraryFunction("Tessary.DLL::NoSuchExport"); });
    EXPECT_EQ(error.number, 2003u) << "found, though no device folder is configured";
    EXPECT_EQ(error.description, "Library \"Tessary.DLL\" does not export function \"NoSuchExport\"!");
    EXPECT_TRUE(std::filesystem::equivalent(m_loader.LibraryPath("Tessary.DLL"), DEVLORE_FILE));
}

// The cache key is case-sensitive. Two spellings give two entries, and the third call reuses the
// first; both entries point to the same file.
TEST_F(DeviceLibraryLoaderTest, LibraryNamesDifferingInCaseAreCachedApart)
{
    ErrorOf([&] { m_loader.GetLibraryFunction("Tessary.DLL::X"); });
    ErrorOf([&] { m_loader.GetLibraryFunction("TESSARY.dll::X"); });
    ErrorOf([&] { m_loader.GetLibraryFunction("Tessary.DLL::Y"); });
    EXPECT_EQ(m_loader.LibraryCount(), 2u);
    EXPECT_TRUE(std::filesystem::equivalent(m_loader.LibraryPath("TESSARY.dll"), DEVLORE_FILE));
}

TEST_F(DeviceLibraryLoaderTest, EachLoaderReleasesItsOwnLoadWhenDestroyed)
{
    const std::string path = TestLibraryPath(kNoCategoryLibrary);
    const CStrPP identifier = CStrPP(kNoCategoryLibrary) + "::GetInformation";
    // IsLoaded checks whether the library is loaded in the process, so the test needs it to be
    // unloaded at the start.
    ASSERT_FALSE(IsLoaded(path));
    auto first = std::make_unique<CDeviceLibraryLoader>();
    auto second = std::make_unique<CDeviceLibraryLoader>();
    first->GetLibraryFunction(identifier);
    second->GetLibraryFunction(identifier);
    first.reset();
    EXPECT_TRUE(IsLoaded(path)) << "the second loader's load stays";
    second.reset();
    EXPECT_FALSE(IsLoaded(path));
}
