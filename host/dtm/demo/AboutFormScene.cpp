/*
 * Builds the demo scene "about_form": with English resources it creates the about form, hands it
 * the sample device's information object and shows it. The form is kept in a file-level pointer
 * that AboutFormSceneForm exposes.
 */
#include "host/dtm/demo/AboutFormScene.h"

#include "host/documents/HostThreadValues.h"
#include "host/dtm/AboutForm.h"
#include "host/dtm/demo/SampleDeviceInformation.h"
#include "platform/ui/demo/DemoScenes.h"

#include <memory>

namespace hostlink::demo {

namespace {

// The scene's form lives until the next scene replaces it.
std::shared_ptr<frmAbout> g_form;

// Registers the scene by name during static initialisation, with BuildAboutFormScene as its
// builder.
const plat::demo::CDemoSceneRegistration g_scene({"about_form",
                                                  "the host library's about form with the sample device's name, "
                                                  "manufacturer and icon above the host library's version",
                                                  &BuildAboutFormScene});

} // namespace

HWND BuildAboutFormScene()
{
    modStdResources_SetLanguageID(u"en");
    const auto information = plat::CreateComObject<CSampleDeviceInformation>();
    g_form = plat::CForm::New<frmAbout>();
    // 1033 is passed as the language; if SetLanguage fails, the scene returns no window and the
    // form is never shown.
    if (FAILED(g_form->SetLanguage(1033, information.Get())))
        return nullptr;
    g_form->Show();
    return g_form->hWnd();
}

frmAbout* AboutFormSceneForm()
{
    return g_form.get();
}

} // namespace hostlink::demo
