/*
 * Builds the demo scene "sync_form": with English resources it creates the synchronise form,
 * captions it with the demo device's name, calls SetIncSyncEnabled(false) and shows it. The form
 * is kept in a file-level pointer for SyncFormSceneForm.
 */
#include "host/dtm/demo/SyncFormScene.h"

#include "devices/demo/DemoDevice.h"
#include "host/documents/HostThreadValues.h"
#include "host/dtm/SynchronizeForm.h"
#include "platform/ui/demo/DemoScenes.h"

#include <memory>
#include <string>

namespace hostlink::demo {

namespace {

// The scene's form lives until the next scene replaces it.
std::shared_ptr<frmSynchronize> g_form;

const plat::demo::CDemoSceneRegistration g_scene({"sync_form",
                                                  "the host library's synchronise question for the sample device, "
                                                  "writing the changes not offered",
                                                  &BuildSyncFormScene});

} // namespace

HWND BuildSyncFormScene()
{
    modStdResources_SetLanguageID(u"en");
    g_form = plat::CForm::New<frmSynchronize>();
    const std::string device(::demo::kDeviceName);
    // The narrow device name is widened byte by byte to make the caption.
    g_form->SetDTMCaption(std::u16string(device.begin(), device.end()));
    // Disables the button for writing the changes, so the question offers only the other answers.
    g_form->SetIncSyncEnabled(false);
    g_form->Show();
    return g_form->hWnd();
}

frmSynchronize* SyncFormSceneForm()
{
    return g_form.get();
}

} // namespace hostlink::demo
