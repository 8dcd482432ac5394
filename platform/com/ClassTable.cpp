/*
 * Implements class lookup and creation over the machine registry's SOFTWARE\Classes tree, plus a
 * process-wide table of classes registered in process. CoCreateInstance gets a factory from
 * CoGetClassObject. CoGetClassObject first looks for an in-process registration and wraps its
 * create function in a fresh factory. Otherwise it reads the class's InprocServer32 path, loads
 * that library once and asks its DllGetClassObject. Loaded libraries stay cached by path until
 * CoFreeUnusedLibraries finds their DllCanUnloadNow answering S_OK. RegisterClassEntry and
 * UnregisterClassEntry write and delete the keys the lookups read back.
 */
#include "platform/com/ClassTable.h"

#include "platform/base/CodePage.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/com/ComObject.h"
#include "platform/com/TaskMemory.h"
#include "platform/registry/Registry.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace plat {

namespace {

using DllGetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFn = HRESULT (*)();

constexpr std::u16string_view kClasses = u"SOFTWARE\\Classes";

// ClassesKey(u"Devlore.Context") gives SOFTWARE\Classes\Devlore.Context.
std::u16string ClassesKey(std::u16string_view sub)
{
    return std::u16string(kClasses) + u"\\" + std::u16string(sub);
}

// Made in one piece: every creation of a server's class reads its key.
std::u16string ClsidKey(REFCLSID clsid, std::u16string_view sub = {})
{
    constexpr std::u16string_view kClsidFolder = u"\\CLSID\\";
    const std::u16string guid = GuidToString(clsid);
    std::u16string key;
    // The extra one is the backslash before `sub`, so the whole key takes a single allocation;
    // with sub "InprocServer32" it ends in the GUID's text, a backslash and InprocServer32.
    key.reserve(kClasses.size() + kClsidFolder.size() + guid.size() + 1 + sub.size());
    key.append(kClasses).append(kClsidFolder).append(guid);
    if (!sub.empty())
        key.append(1, u'\\').append(sub);
    return key;
}

std::optional<std::u16string> ReadText(std::u16string_view key, std::u16string_view name = {})
{
    CRegistryValue value;
    // Any result other than Ok, a missing key or value included, reads as no text.
    if (CRegistry::Machine().GetValue(key, name, value) != ERegistryResult::Ok)
        return std::nullopt;
    return value.Text();
}

bool WriteText(std::u16string_view key, std::u16string_view name, std::u16string_view text)
{
    CRegistryStore& store = CRegistry::Machine();
    // The key is created first and the value is only written when that succeeded; either failure
    // gives false.
    return store.CreateKey(key) == ERegistryResult::Ok &&
           store.SetValue(key, name, CRegistryValue::FromString(text)) == ERegistryResult::Ok;
}

// The class object of an in-process registration. A type of this module
// alone: the header-only CClassFactory belongs to server modules, whose
// instances must count in their own module's lock.
class CInProcessFactory final : public CComObject<CAtomicRefCount, IClassFactory> {
public:
    explicit CInProcessFactory(CreateInstanceFn create) : m_create(create) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // A null create function answers E_UNEXPECTED; aggregation is always refused.
        return m_create ? m_create(iid, object) : E_UNEXPECTED;
    }
    // Accepts and ignores locks: this factory takes no module lock.
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    CreateInstanceFn m_create;
};

// Erasing the entry destroys the library object together with the function pointers taken from it.
struct SLoadedServer {
    std::unique_ptr<CDynamicLibrary> library;
    DllGetClassObjectFn getClassObject = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
};

// Process-wide; one recursive mutex guards both maps. Recursion lets code run under the lock, such
// as a server's DllGetClassObject or DllCanUnloadNow, call back into the table on the same thread
// without deadlock.
class CTable {
public:
    static CTable& Instance()
    {
        // A function-local static, built on first use with the language's thread-safe
        // initialisation.
        static CTable table;
        return table;
    }

    DWORD Register(const SClassEntry& entry)
    {
        std::lock_guard lock(m_mutex);
        // Cookies start at 1 and only grow, so 0 is never issued.
        const DWORD cookie = ++m_lastCookie;
        // The entry is copied in; a second registration of the same CLSID is kept, but Find walks
        // in cookie order and still answers the earlier one.
        m_inProcess.emplace(cookie, entry);
        return cookie;
    }

    void Revoke(DWORD cookie)
    {
        std::lock_guard lock(m_mutex);
        // An unknown cookie erases nothing.
        m_inProcess.erase(cookie);
    }

    std::optional<CLSID> InProcessClsid(std::u16string_view progId)
    {
        std::lock_guard lock(m_mutex);
        // Case-insensitive on either name; the first match in cookie order wins.
        for (const auto& [cookie, entry] : m_inProcess)
            if (EqualNoCase(entry.progId, progId) || EqualNoCase(entry.versionedProgId, progId))
                return entry.clsid;
        return std::nullopt;
    }

    std::optional<SClassEntry> InProcessEntry(REFCLSID clsid)
    {
        std::lock_guard lock(m_mutex);
        const SClassEntry* entry = Find(clsid);
        // A copy, so the caller reads it after the lock is released.
        return entry ? std::optional<SClassEntry>(*entry) : std::nullopt;
    }

    // Without a copy of the entry's texts: a page makes a control of each class per row.
    std::optional<CreateInstanceFn> InProcessCreator(REFCLSID clsid)
    {
        std::lock_guard lock(m_mutex);
        const SClassEntry* entry = Find(clsid);
        return entry ? std::optional<CreateInstanceFn>(entry->create) : std::nullopt;
    }

    // `path` is the UTF-8 module path and the cache key; the first call for a path loads the
    // library.
    HRESULT ServerClassObject(const std::string& path, REFCLSID clsid, REFIID iid, void** object)
    {
        {
            // Held through the call so that no other thread unloads the module meanwhile.
            std::lock_guard lock(m_mutex);
            auto it = m_servers.find(path);
            if (it == m_servers.end()) {
                std::string error;
                SLoadedServer server;
                server.library = CDynamicLibrary::Open(path, error);
                if (!server.library)
                    return CO_E_DLLNOTFOUND;
                server.getClassObject = server.library->Function<DllGetClassObjectFn>("DllGetClassObject");
                // DllCanUnloadNow is optional; without it the server is never unloaded by
                // FreeUnused.
                server.canUnloadNow = server.library->Function<DllCanUnloadNowFn>("DllCanUnloadNow");
                if (!server.getClassObject)
                    return CO_E_ERRORINDLL;
                it = m_servers.emplace(path, std::move(server)).first;
            }
            // The server's answer passes through unchanged.
            return it->second.getClassObject(clsid, iid, object);
        }
    }

    void FreeUnused()
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_servers.begin(); it != m_servers.end();) {
            // Only exactly S_OK unloads; S_FALSE or any failure keeps the library.
            if (it->second.canUnloadNow && it->second.canUnloadNow() == S_OK)
                it = m_servers.erase(it);
            else
                ++it;
        }
    }

    std::vector<std::string> Loaded()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> paths;
        for (const auto& [path, server] : m_servers)
            paths.push_back(path);
        return paths;
    }

private:
    // Linear search in cookie order; the caller must hold m_mutex.
    const SClassEntry* Find(REFCLSID clsid) const
    {
        for (const auto& [cookie, entry] : m_inProcess)
            if (entry.clsid == clsid)
                return &entry;
        return nullptr;
    }

    std::recursive_mutex m_mutex;
    DWORD m_lastCookie = 0;
    std::map<DWORD, SClassEntry> m_inProcess;
    std::map<std::string, SLoadedServer> m_servers;
};

// Per-thread count of CoInitializeEx calls not yet matched by CoUninitialize.
thread_local int t_initCount = 0;

} // namespace

DWORD CClassTable::RegisterInProcess(const SClassEntry& entry)
{
    return CTable::Instance().Register(entry);
}

void CClassTable::RevokeInProcess(DWORD cookie)
{
    CTable::Instance().Revoke(cookie);
}

std::vector<std::string> CClassTable::LoadedServers()
{
    return CTable::Instance().Loaded();
}

namespace {

// Control and Insertable are empty keys and MiscStatus gets "0". With toolboxBitmap 3,
// ToolboxBitmap32 reads as the module path, a comma, a space and 3.
bool WriteControlKeys(const SClassEntry& entry, const std::string& modulePath)
{
    CRegistryStore& store = CRegistry::Machine();
    bool ok = store.CreateKey(ClsidKey(entry.clsid, u"Control")) == ERegistryResult::Ok &&
              store.CreateKey(ClsidKey(entry.clsid, u"Insertable")) == ERegistryResult::Ok &&
              WriteText(ClsidKey(entry.clsid, u"MiscStatus"), u"", u"0");
    if (!entry.miscStatusContent.empty())
        ok = ok && WriteText(ClsidKey(entry.clsid, u"MiscStatus\\1"), u"", entry.miscStatusContent);
    if (entry.toolboxBitmap != 0)
        ok = ok && WriteText(ClsidKey(entry.clsid, u"ToolboxBitmap32"), u"",
                             Utf8ToUtf16(modulePath) + u", " + Utf8ToUtf16(std::to_string(entry.toolboxBitmap)));
    return ok;
}

} // namespace

// Writes stop at the first failure, leaving the keys already written in place, and the call
// answers REGDB_E_WRITEREGDB.
HRESULT RegisterClassEntry(const SClassEntry& entry, const std::string& modulePath)
{
    const std::u16string clsid = GuidToString(entry.clsid);
    bool ok = WriteText(ClsidKey(entry.clsid), u"", entry.description) &&
              WriteText(ClsidKey(entry.clsid, u"InprocServer32"), u"", Utf8ToUtf16(modulePath)) &&
              WriteText(ClsidKey(entry.clsid, u"InprocServer32"), u"ThreadingModel", entry.threadingModel);
    if (entry.programmable)
        ok = ok && CRegistry::Machine().CreateKey(ClsidKey(entry.clsid, u"Programmable")) == ERegistryResult::Ok;
    if (entry.typeLib != GUID_NULL)
        ok = ok && WriteText(ClsidKey(entry.clsid, u"TypeLib"), u"", GuidToString(entry.typeLib));
    if (!entry.version.empty())
        ok = ok && WriteText(ClsidKey(entry.clsid, u"Version"), u"", entry.version);
    if (entry.control)
        ok = ok && WriteControlKeys(entry, modulePath);
    // Each ProgID key gets the description as its value and a CLSID subkey holding the class's
    // GUID text, and the class key points back to it.
    if (!entry.versionedProgId.empty()) {
        ok = ok && WriteText(ClsidKey(entry.clsid, u"ProgID"), u"", entry.versionedProgId) &&
             WriteText(ClassesKey(entry.versionedProgId), u"", entry.description) &&
             WriteText(ClassesKey(entry.versionedProgId + u"\\CLSID"), u"", clsid);
    }
    if (!entry.progId.empty()) {
        ok = ok && WriteText(ClsidKey(entry.clsid, u"VersionIndependentProgID"), u"", entry.progId) &&
             WriteText(ClassesKey(entry.progId), u"", entry.description) &&
             WriteText(ClassesKey(entry.progId + u"\\CLSID"), u"", clsid);
        // CurVer is only written when both names are given and currentVersion is set.
        if (entry.currentVersion && !entry.versionedProgId.empty())
            ok = ok && WriteText(ClassesKey(entry.progId + u"\\CurVer"), u"", entry.versionedProgId);
    }
    return ok ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT UnregisterClassEntry(const SClassEntry& entry)
{
    CRegistryStore& store = CRegistry::Machine();
    // The results of the deletions are not checked; the call answers S_OK whatever they report.
    store.DeleteKey(ClsidKey(entry.clsid));
    if (!entry.versionedProgId.empty())
        store.DeleteKey(ClassesKey(entry.versionedProgId));
    if (!entry.progId.empty())
        store.DeleteKey(ClassesKey(entry.progId));
    return S_OK;
}

HRESULT CreateInstanceByName(std::u16string_view progId, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Copied so that the name handed on as LPOLESTR ends in a zero, which a string_view need not.
    const std::u16string name(progId);
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid);
    // CLSCTX_ALL still only reaches in-process servers, since CoGetClassObject serves no other
    // context.
    return FAILED(hr) ? hr : CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, object);
}

} // namespace plat

using namespace plat;

HRESULT CoInitializeEx(void*, DWORD)
{
    // Parameters are ignored; the thread's first call answers S_OK and later ones S_FALSE.
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // Never goes below zero, so an unmatched call does nothing.
    if (t_initCount > 0)
        --t_initCount;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    // In-process registrations are searched before the registry, case-insensitively.
    if (const auto found = CTable::Instance().InProcessClsid(progId)) {
        *clsid = *found;
        return S_OK;
    }
    const std::u16string_view name(progId);
    // A backslash would address a subkey, so names are kept to one key directly below Classes.
    if (name.empty() || name.find(u'\\') != std::u16string_view::npos)
        return CO_E_CLASSSTRING;
    auto text = ReadText(ClassesKey(std::u16string(name) + u"\\CLSID"));
    // For a name without a CLSID subkey whose CurVer holds Devlore.Context.1, the CLSID of
    // Devlore.Context.1 is read instead, one level only.
    if (!text) {
        // A version-independent name may only point at its current version.
        const auto current = ReadText(ClassesKey(std::u16string(name) + u"\\CurVer"));
        if (current && !current->empty() && current->find(u'\\') == std::u16string::npos)
            text = ReadText(ClassesKey(*current + u"\\CLSID"));
    }
    if (!text)
        return CO_E_CLASSSTRING;
    const auto guid = ParseGuid(std::u16string_view(*text));
    // Text that does not parse as a GUID counts as an unknown class string.
    if (!guid)
        return CO_E_CLASSSTRING;
    *clsid = *guid;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId)
{
    if (!progId)
        return E_INVALIDARG;
    *progId = nullptr;
    std::optional<std::u16string> name;
    // An in-process entry answers its versioned ProgID, or the version-independent one when that
    // is empty; otherwise the class key's ProgID value is read.
    if (const auto entry = CTable::Instance().InProcessEntry(clsid))
        name = entry->versionedProgId.empty() ? entry->progId : entry->versionedProgId;
    else
        name = ReadText(ClsidKey(clsid, u"ProgID"));
    if (!name)
        return REGDB_E_CLASSNOTREG;
    *progId = static_cast<LPOLESTR>(CoTaskMemAlloc((name->size() + 1) * sizeof(OLECHAR)));
    if (!*progId)
        return E_OUTOFMEMORY;
    name->copy(*progId, name->size());
    (*progId)[name->size()] = 0;
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    // Only in-process contexts are served; any other answers REGDB_E_CLASSNOTREG even for a
    // registered class.
    if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)))
        return REGDB_E_CLASSNOTREG;
    if (const auto create = CTable::Instance().InProcessCreator(clsid)) {
        // A new factory each call, wrapping the registered create function.
        CComPtr<CInProcessFactory> factory = CreateComObject<CInProcessFactory>(*create);
        return factory ? factory->QueryInterface(iid, object) : E_OUTOFMEMORY;
    }
    const auto path = ReadText(ClsidKey(clsid, u"InprocServer32"));
    if (!path)
        return REGDB_E_CLASSNOTREG;
    // An empty path answers differently from a missing one.
    if (path->empty())
        return CO_E_DLLNOTFOUND;
    // The path is converted to UTF-8 and becomes the library cache key.
    return CTable::Instance().ServerClassObject(Utf16ToUtf8(*path), clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    CComPtr<IClassFactory> factory;
    const HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.OutVoid());
    if (FAILED(hr))
        return hr;
    // The factory is released when `factory` goes out of scope; the in-process factory refuses a
    // non-null `outer` with CLASS_E_NOAGGREGATION.
    return factory->CreateInstance(outer, iid, object);
}

void CoFreeUnusedLibraries()
{
    CTable::Instance().FreeUnused();
}
