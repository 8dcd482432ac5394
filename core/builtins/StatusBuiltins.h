#pragma once
// CStatusBuiltins: the status side of a method's communication: the handling
// setters that have no effect here, the messages that explain a
// communication status, a device status, a command response code or the
// set bits of a status variable, the texts of response codes and status
// bits, and the read of the device's additional status (command 48).
//
// Description errors are reported as the messages say and never thrown;
// only GetMoreStatus answers with an error result.
#include "core/processing/KVXBuiltinLibrary.h"

#include <cstdint>
#include <memory>

class CBuiltinSupport;
class CDDResponseCode;
class CDDVariable;

class CStatusBuiltins {
public:
    explicit CStatusBuiltins(CBuiltinSupport& support);

    // The setters whose values have no effect: each answers the value given last.
    std::int32_t Setter(const char* builtin, std::int32_t value);

    void DisplayCommStatus(std::int32_t status);
    void DisplayDeviceStatus(std::int32_t status);
    void DisplayResponseStatus(std::int32_t command, std::int32_t responseCode);
    void DisplayXmtrStatus(const CStrPP& name, std::int32_t status);
    void RspcodeString(std::int32_t command, std::int32_t responseCode, CStrPP& text, std::int32_t maximumLength);
    void GetStatusCodeString(const CStrPP& name, std::int32_t status, char* buffer, std::int32_t maximumLength);
    i_enumDDBuiltinResponses GetMoreStatus();

private:
    // The joined texts of the status bits set, or the not-found report.
    void DisplayStatusBits(const char* builtin, std::int32_t status, std::uint32_t firstText, std::uint32_t notFound);
    // The response code of the command's set; null when the command or
    // code is missing, after the report.
    std::unique_ptr<CDDResponseCode> FindResponseCode(std::int32_t command, std::int32_t responseCode,
                                                      bool& commandFound);
    // The joined descriptions of the bit enumerators that the status matches.
    static CStrPP MatchingBitTexts(const CDDVariable& variable, std::int32_t status);
    std::unique_ptr<CDDVariable> StatusVariable(const CStrPP& name);
    void ReportTwo(std::uint32_t number, const CDDCommonVariant& s1, const CDDCommonVariant& s2,
                   std::int32_t severity);
    void Show(i_enumDDMessageIcons icon, std::uint32_t title, const CStrPP& text);

    CBuiltinSupport& m_support;
};
