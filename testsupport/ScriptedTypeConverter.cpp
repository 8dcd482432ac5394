/*
 * Implements a scripted ITypeConverter whose answers, failures and call log live in one
 * function-local static script shared by every instance. Tests set it up through Reset, Answer,
 * Fail and FailCreation. The class factory Create checks the script before making an object.
 * GetControlProgID logs each call, then answers with a scripted failure, the ProgID scripted for
 * the code, or the default.
 */
#include "testsupport/ScriptedTypeConverter.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"

namespace {

struct SScript {
    std::u16string defaultProgId;
    std::map<LONG, std::u16string> progIds;
    std::map<LONG, HRESULT> failures;
    HRESULT creation = S_OK;
    std::vector<CScriptedTypeConverter::SCall> calls;
    int created = 0;
};

SScript& Script()
{
    // A function-local static is built on first use, so the script exists before any converter is
    // created or any setter runs.
    static SScript script;
    return script;
}

constexpr CLSID kScriptedConverterId = plat::MakeGuid("6D0E7A42-0000-4C55-9B1E-52A3C0DE0155");

} // namespace

const plat::CDispatchTable& CScriptedTypeConverter::DispatchTable()
{
    return joinery::DispatchTableOf<CScriptedTypeConverter, ITypeConverter>();
}

plat::SClassEntry CScriptedTypeConverter::ClassEntry()
{
    return {.clsid = kScriptedConverterId,
            .progId = u"X27Gui.QVTypeConverter",
            .versionedProgId = u"X27Gui.QVTypeConverter.1",
            .description = u"Scripted type converter",
            .create = &CScriptedTypeConverter::Create};
}

HRESULT CScriptedTypeConverter::Create(REFIID iid, void** object)
{
    // While a failing creation result is scripted, the created count stays unchanged and a given
    // out pointer is nulled.
    if (FAILED(Script().creation)) {
        if (object)
            *object = nullptr;
        return Script().creation;
    }
    ++Script().created;
    return plat::CreateInstanceOf<CScriptedTypeConverter>(iid, object);
}

void CScriptedTypeConverter::Reset(std::u16string progId)
{
    // Assigning a fresh SScript clears ProgIDs, failures, creation result, calls and the count in
    // one step.
    Script() = SScript{};
    Script().defaultProgId = std::move(progId);
}

void CScriptedTypeConverter::Answer(LONG variableTypeCode, std::u16string progId)
{
    Script().progIds[variableTypeCode] = std::move(progId);
}

void CScriptedTypeConverter::Fail(LONG variableTypeCode, HRESULT result)
{
    Script().failures[variableTypeCode] = result;
}

void CScriptedTypeConverter::FailCreation(HRESULT result)
{
    Script().creation = result;
}

const std::vector<CScriptedTypeConverter::SCall>& CScriptedTypeConverter::Calls()
{
    return Script().calls;
}

int CScriptedTypeConverter::Created()
{
    return Script().created;
}

HRESULT CScriptedTypeConverter::GetControlProgID(LONG variableTypeCode, LONG access, BSTR* progId)
{
    SScript& script = Script();
    // Each call is logged before any check, so calls that fail or pass a null out pointer still
    // appear in Calls.
    script.calls.push_back({variableTypeCode, access});
    // A scripted failure wins over a scripted ProgID for the same code: after Answer(5, x) and
    // Fail(5, E_FAIL), code 5 answers E_FAIL.
    if (const auto failure = script.failures.find(variableTypeCode); failure != script.failures.end())
        return failure->second;
    if (!progId)
        return E_POINTER;
    const auto named = script.progIds.find(variableTypeCode);
    *progId = plat::CBstr(named != script.progIds.end() ? named->second : script.defaultProgId).Detach();
    return S_OK;
}
