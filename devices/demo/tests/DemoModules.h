#pragma once
// The demo device library as the tests meet it: the module "demo" in the
// device-library folder of the build, and its variants in a folder of their
// own; CLoadedDemo binds the demo to a library context the way the core does.
#include "core/processing/DeviceLibraryLoader.h"
#include "core/processing/KVXAttributeCalculation.h"
#include "core/processing/LibraryContext.h"
#include "testsupport/CollectingProcessingModel.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

inline constexpr const char* kDemoDeviceFolder = DEMO_DEVICE_FOLDER;
inline constexpr const char* kDemoVariantFolder = DEMO_VARIANT_FOLDER;

inline constexpr const char* kDemoLibrary = "demo";
// Without the optional GetAttributeCalcDataCategory.
inline constexpr const char* kNoCategoryLibrary = "demo_no_category";
// Without the required GetAttributeCalculation.
inline constexpr const char* kNoAttributeCalculationLibrary = "demo_no_attribute_calculation";

std::string ModulePath(const char* folder, const char* library);

// Both folders as the device-library folders, the real one first.
class CDemoDeviceFolders {
public:
    CDemoDeviceFolders();

private:
    CScopedEnvironmentVariable m_path;
};

// "Library::Function".
CStrPP EntryPoint(const char* library, const char* function);

// What an ECommonException told; number 0 when nothing was thrown.
struct SThrownError {
    std::uint32_t number = 0;
    std::string source;
    std::string description;
};
SThrownError ErrorOf(const std::function<void()>& action);

// A library context with a collecting processing model that has loaded the
// demo, and the demo's attribute calculation resolved, as the processing
// model does, with a loader of its own and initialised with the context.
// Its description is delivered on request.
class CLoadedDemo {
public:
    CLoadedDemo();

    void DeliverDescription() { m_calculation->AddInternalObjects(); }

    CLibraryContext& Context() { return m_context; }
    CCollectingProcessingModel& Model() { return m_model; }
    IKVXAttributeCalculation& AttributeCalculation() { return *m_calculation; }
    CDeviceLibraryLoader& ModelLoader() { return m_modelLoader; }

private:
    CDemoDeviceFolders m_folders;
    CCollectingProcessingModel m_model;
    CLibraryContext m_context;
    // Declared before the calculation, so that it outlives it.
    CDeviceLibraryLoader m_modelLoader;
    std::unique_ptr<IKVXAttributeCalculation> m_calculation;
};
