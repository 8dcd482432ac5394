#pragma once
// CAbortBuiltins: the abort methods a device method registers and the abort
// it asks for. Running the abort methods goes through the processing model,
// in the order they were added; only when every one of them ran is the
// library marked for abort, which the compiled method and its caller read to
// end the method.
#include "core/processing/KVXBuiltinLibrary.h"

class CBuiltinSupport;

class CAbortBuiltins {
public:
    // `library` is the interface that Abort with a message calls back through.
    CAbortBuiltins(CBuiltinSupport& support, IKVXBuiltinLibrary& library);

    bool AddAbortMethod(const CStrPP& methodName);
    bool RemoveAbortMethod(const CStrPP& methodName);
    void ProcessAbort();
    bool Abort(bool showMessage);
    bool Abort(const CStrPP& message);

private:
    // False when an abort method threw; the rest then did not run and no
    // abort is requested.
    bool RunAbortMethods();
    void ShowAbortMessage(const CStrPP& text);

    CBuiltinSupport& m_support;
    IKVXBuiltinLibrary& m_library;
};
