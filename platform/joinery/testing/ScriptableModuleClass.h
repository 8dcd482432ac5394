#pragma once
// CScriptableModuleClass: a creatable class of scriptable extension modules
// (CScriptableModule) under a ProgID of the test's, registered in-process
// while the object lives, so that code that creates modules by ProgID
// (the SDK manager, a panel host) creates these. It keeps every module made,
// in order, with a reference of its own; a module whose count is 1 is held
// by nobody else. A preparation step scripts each new module before it is
// handed out, and a journal shared by several classes receives every call
// of their modules as "<ProgID>.<member>", in the order of the calls (a
// preparation that sets the module's OnCall hook replaces the journal's).
#include "platform/joinery/testing/ScriptableModule.h"

#include <functional>
#include <string>
#include <vector>

namespace joinery {

class CScriptableModuleClass {
public:
    explicit CScriptableModuleClass(std::u16string progId, std::vector<std::string>* journal = nullptr);
    ~CScriptableModuleClass();
    CScriptableModuleClass(const CScriptableModuleClass&) = delete;
    CScriptableModuleClass& operator=(const CScriptableModuleClass&) = delete;

    void Prepare(std::function<void(CScriptableModule&)> prepare) { m_prepare = std::move(prepare); }
    const std::vector<plat::CComPtr<CScriptableModule>>& Made() const { return m_made; }
    // The first module made; the test fails at once without one.
    CScriptableModule& First() const;
    // Drops the class's references to the modules made (before a test's
    // leak checks).
    void ReleaseMade() { m_made.clear(); }

    // Makes one module (the class table's creation of this class).
    HRESULT Create(REFIID iid, void** object);

private:
    std::u16string m_progId;
    std::vector<std::string>* m_journal;
    std::function<void(CScriptableModule&)> m_prepare;
    std::vector<plat::CComPtr<CScriptableModule>> m_made;
    std::size_t m_slot;
    DWORD m_cookie;
};

} // namespace joinery
