/*
 * Keeps the list of abort methods a device method registers, and carries out an abort on request.
 * Add and Remove look a method up by name in the store and change the list that support holds.
 * Both aborts run every listed method through the processing model, and request abort only when
 * none of them threw. Each public builtin brackets its work in a CBuiltinScope and, on its normal
 * paths, closes it with 0 for success or a code for the failure path taken.
 */
#include "core/builtins/AbortBuiltins.h"

#include "core/builtins/BuiltinSupport.h"
#include "core/text/StringConstants.h"
#include "core/model/DDObject.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/values/CommonException.h"

CAbortBuiltins::CAbortBuiltins(CBuiltinSupport& support, IKVXBuiltinLibrary& library)
    : m_support(support), m_library(library)
{
}

// Exit 1 covers both a name with no definition and a lookup or append that threw ECommonException;
// any other exception leaves the builtin.
bool CAbortBuiltins::AddAbortMethod(const CStrPP& methodName)
{
    CBuiltinScope scope(m_support, "AddAbortMethod");
    try {
        const std::unique_ptr<CDDDefinition> method = m_support.Store().GetDefinition(methodName);
        if (method) {
            m_support.getAbortMethods()->Add(*method);
            scope.Exit(0);
            return true;
        }
    } catch (const ECommonException&) {
        // Nothing was added; the method learns it from the result.
    }
    scope.Exit(1);
    return false;
}

bool CAbortBuiltins::RemoveAbortMethod(const CStrPP& methodName)
{
    CBuiltinScope scope(m_support, "RemoveAbortMethod");
    const std::unique_ptr<CDDDefinition> method = m_support.Store().GetDefinition(methodName);
    if (!method) {
        scope.Exit(1);
        return false;
    }
    CDDDefinitionList& methods = *m_support.getAbortMethods();
    // Only the first matching entry is removed. Exit 2, with a reported message, separates a known
    // method that is not in the list from an unknown name, which gives exit 1.
    const std::int32_t index = methods.FindFirst(*method);
    if (index < 0) {
        m_support.ReportMessage(idErrMethodNotInList, CDDCommonVariant(methodName), 0);
        scope.Exit(2);
        return false;
    }
    methods.Remove(index);
    scope.Exit(0);
    return true;
}

bool CAbortBuiltins::RunAbortMethods()
{
    try {
        // By position and by copy: the list may change while a method runs.
        for (std::int32_t i = 0; i < m_support.getAbortMethods()->getCount(); ++i) {
            const CDDDefinition method = *(*m_support.getAbortMethods())[i];
            m_support.Model().ExecuteMethod(m_support.getAccess(), method, m_support.getMethodObject(), false);
        }
    } catch (...) {
        // A failing abort method ends the abort; the caller only learns that
        // it did not complete.
        return false;
    }
    m_support.RequestAbort();
    return true;
}

void CAbortBuiltins::ShowAbortMessage(const CStrPP& text)
{
    const CStrPP title = m_support.MessageTitle();
    m_support.ShowUserMessage(i_ddmICritical, title, text, nullptr, CStrPP(), CBuiltinSupport::kNoTimeLimit);
}

void CAbortBuiltins::ProcessAbort()
{
    CBuiltinScope scope(m_support, "ProcessAbort");
    // The result is dropped, so the scope closes with 0 even when an abort method threw and no
    // abort was requested.
    RunAbortMethods();
    scope.Exit(0);
}

bool CAbortBuiltins::Abort(bool showMessage)
{
    CBuiltinScope scope(m_support, "Abort");
    if (showMessage)
        ShowAbortMessage(m_support.LoadBuiltinText(idStrAbort));
    if (!RunAbortMethods()) {
        scope.Exit(1);
        return false;
    }
    scope.Exit(0);
    return true;
}

bool CAbortBuiltins::Abort(const CStrPP& message)
{
    {
        // The inner block closes this scope before the library's Abort opens its own, so the two
        // never overlap. Passing false there keeps the standard abort text from following the
        // message shown here.
        CBuiltinScope scope(m_support, "Abort");
        ShowAbortMessage(m_support.FilterBuiltinText(message));
        scope.Exit(0);
    }
    return m_library.Abort(false);
}
