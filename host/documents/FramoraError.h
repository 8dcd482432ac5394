#pragma once
// The host's numbered errors: FramoraError_RaiseError raises EHostError with
// the code, the description that belongs to it and the source "Framora
// Intern".
#include "host/documents/HostError.h"

#include <string>
#include <string_view>

inline constexpr char16_t kFramoraErrorSource[] = u"Framora Intern";

constexpr HRESULT kFramoraInvalidDownloadParameter = MakeHResult(0x80041000u);
constexpr HRESULT kFramoraInvalidUploadParameter = MakeHResult(0x80041001u);
constexpr HRESULT kFramoraDeviceTypeNotSupported = MakeHResult(0x80041002u);
constexpr HRESULT kFramoraUserInterfaceNotSupported = MakeHResult(0x80041003u);
constexpr HRESULT kFramoraUserAbort = MakeHResult(0x80041004u);
constexpr HRESULT kFramoraCommunicationFailed = MakeHResult(0x80045002u);
constexpr HRESULT kFramoraCommunicationTimeout = MakeHResult(0x80045003u);

// The error as FramoraError_RaiseError raises it. A code that is no failure
// (0 among them) becomes E_FAIL, so that the raise cannot read as success.
EHostError FramoraError(HRESULT code, std::u16string_view detail);

[[noreturn]] void FramoraError_RaiseError(HRESULT code, std::u16string_view detail);
