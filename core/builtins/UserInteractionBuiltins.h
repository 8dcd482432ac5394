#pragma once
// CUserInteractionBuiltins: the builtins through which a device method talks
// to the user and the engineer: messages (PutMessage, Display, Delay), the
// acknowledgement (Acknowledge), the choice from a list (SelectFromList), a
// wait without a message (DelayTime), a line in the trace (Debug), opening a
// file or program (ShellExecute), and the small services GetDictionaryString
// and VARID.
//
// A cancelled dialog marks the method for abort, except for Display, which
// only informs and ignores the answer.
#include "core/processing/KVXBuiltinLibrary.h"

#include <cstdint>

class CBuiltinSupport;

class CUserInteractionBuiltins {
public:
    explicit CUserInteractionBuiltins(CBuiltinSupport& support);

    void PutMessage(const CStrPP& prompt, const std::int32_t* ids);
    void Display(const CStrPP& prompt, const std::int32_t* ids);
    i_enumDDBuiltinResponses Acknowledge(const CStrPP& prompt, const std::int32_t* ids);
    void Delay(std::int32_t seconds, const CStrPP& prompt, const std::int32_t* ids);
    void DelayTime(std::int32_t seconds);
    std::int32_t SelectFromList(const CStrPP& prompt, const std::int32_t* ids, const CStrPP& options);
    void Debug(const CStrPP& text, const std::int32_t* ids);
    bool GetDictionaryString(const CStrPP& key, CStrPP& text, std::int32_t maximumLength);
    std::int32_t VARID(const CStrPP& name);
    // The command line up to its first blank names the file, the rest is its
    // parameter text; the process's shell opens it. Whether anything
    // started is not the method's business.
    void ShellExecute(const CStrPP& commandLine);

private:
    // The information message with the method's title and the formatted prompt.
    std::int32_t ShowInformation(const CStrPP& prompt, const std::int32_t* ids, std::int32_t delay);
    // The same, a cancel marking the method for abort.
    void ShowCancellable(const char* builtin, const CStrPP& prompt, const std::int32_t* ids, std::int32_t delay);
    void InvalidateListedVariables(const std::int32_t* ids);
    CStrPP DebugLine(std::int32_t id);

    CBuiltinSupport& m_support;
};
