/*
 * Helpers shared by the demo tests: module paths and "library::function" entry names built by
 * joining strings, a scoped device-library search path, a catcher that turns a thrown
 * ECommonException into plain fields, and a context that loads the demo and resolves its attribute
 * calculation.
 */
#include "devices/demo/tests/DemoModules.h"

#include "core/processing/DeviceLibrary.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/values/CommonException.h"

std::string ModulePath(const char* folder, const char* library)
{
    return std::string(folder) + "/" + library + ".so";
}

CDemoDeviceFolders::CDemoDeviceFolders()
    : m_path(kDeviceLibraryPathVariable, std::string(kDemoDeviceFolder) + ":" + kDemoVariantFolder)
{
}

CStrPP EntryPoint(const char* library, const char* function)
{
    return CStrPP(library) + "::" + function;
}

SThrownError ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ECommonException& error) {
        return {error.getErrorNumber(), error.getErrorSource().ptr(), error.getErrorDescription().ptr()};
    }
    // Only ECommonException is caught. A normal return gives number 0 and empty texts.
    return {};
}

CLoadedDemo::CLoadedDemo()
{
    m_context.putProcessingModel(&m_model);
    m_context.LoadDeviceLibrary(kDemoLibrary);
    const auto getAttributeCalculation = m_modelLoader.GetFunction<GetAttributeCalculationFunction>(
        EntryPoint(kDemoLibrary, kGetAttributeCalculationName));
    // The entry point's returned pointer is taken into ownership and then initialised with the
    // context.
    m_calculation.reset(getAttributeCalculation());
    m_calculation->Initialize(&m_context);
}
