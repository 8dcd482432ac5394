#include "host/documents/FramoraError.h"

namespace {

std::u16string Quoted(std::u16string_view text)
{
    // Wraps the detail in double quotes for the device and interface type texts.
    return u"\"" + std::u16string(text) + u"\"";
}

std::u16string Description(HRESULT code, std::u16string_view detail)
{
    // Codes without a text of their own, E_FAIL among them, get "Unbekannter Fehler".
    switch (code) {
    case kFramoraInvalidDownloadParameter:
        return u"Ungültiger Downloadparameter " + std::u16string(detail);
    case kFramoraInvalidUploadParameter:
        return u"Ungültiger Uploadparameter " + std::u16string(detail);
    case kFramoraDeviceTypeNotSupported:
        return u"Der Gerätetyp " + Quoted(detail) + u" wird vom Treiber %s nicht unterstützt";
    case kFramoraUserInterfaceNotSupported:
        return u"Der Benutzerinterfacetyp " + Quoted(detail) + u" wird vom Treiber " + std::u16string(detail)
               + u" nicht unterstützt";
    case kFramoraUserAbort:
        return u"Benutzer Abbruch!";
    case kFramoraCommunicationFailed:
        return u"Kommunikation fehlgeschlagen (" + std::u16string(detail) + u")";
    case kFramoraCommunicationTimeout:
        return u"Kommunikations TIMEOUT";
    default:
        return u"Unbekannter Fehler";
    }
}

} // namespace

EHostError FramoraError(HRESULT code, std::u16string_view detail)
{
    // The description is chosen for the substituted code, so FramoraError(0, detail) carries
    // E_FAIL and the unknown-error text.
    const HRESULT raised = FAILED(code) ? code : E_FAIL;
    return EHostError(raised, kFramoraErrorSource, Description(raised, detail));
}

void FramoraError_RaiseError(HRESULT code, std::u16string_view detail)
{
    throw FramoraError(code, detail);
}
