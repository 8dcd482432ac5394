// The SDK manager's user services (ISDKManagerUI): a module's errors,
// questions and progress, and whether it may open dialogs of its own, go
// to the DTM's SDK face, which passes them to the frame. The texts stay
// UTF-16 throughout.
#include "sdk/SDKManager.h"

#include "core/automation/Wrapper.h"
#include "sdk/UserDialogDocument.h"

#include <string>

namespace {

constexpr std::u16string_view kModulePrefix = u"SDKModule: ";

} // namespace

// Without a DTM a module may: the frame's own default.
HRESULT CSDKManager::PrivateDialogEnabled(VARIANT_BOOL* enabled)
{
    if (!enabled)
        return E_POINTER;
    if (!m_dtm) {
        *enabled = VARIANT_TRUE;
        return S_OK;
    }
    dtm::Guarded([&] { return m_dtm->PrivateDialogEnabled(enabled); });
    return S_OK;
}

HRESULT CSDKManager::ErrorMessage(BSTR caption, BSTR message)
{
    if (!m_dtm)
        return S_OK;
    std::u16string text(kModulePrefix);
    text += plat::BstrView(caption);
    text += u'\n';
    text += plat::BstrView(message);
    const plat::CBstr passed(text);
    dtm::Guarded([&] { return m_dtm->OnErrorMessage(passed.Get()); });
    return S_OK;
}

HRESULT CSDKManager::MessageBox(BSTR caption, BSTR text, LONG type, LONG buttons, LONG defaultButton, LONG* result)
{
    if (!result)
        return E_POINTER;
    *result = 0;
    if (!m_dtm)
        return S_OK;
    const plat::CBstr document(
        BuildUserDialogXMLFrame(plat::BstrView(caption), plat::BstrView(text), type, buttons, defaultButton));
    plat::CBstr reply;
    dtm::Guarded([&] { return m_dtm->UserDialog(document.Get(), reply.Out()); });
    *result = static_cast<LONG>(MapUserDialogReply(reply.View()));
    return S_OK;
}

HRESULT CSDKManager::InputBox(BSTR, BSTR, BSTR, LONG, LONG, BSTR, LONG, LONG, LONG, VARIANT, BSTR* result)
{
    return result ? E_NOTIMPL : E_POINTER;
}

HRESULT CSDKManager::ProgressBar(LONG, BSTR title, SHORT value, VARIANT_BOOL enabled)
{
    if (m_dtm)
        dtm::Guarded([&] { return m_dtm->OnProgress(title, value, enabled); });
    return S_OK;
}
