/*
 * Registers a creatable class under a ProgID in the in-process class table. The table creates
 * through plain function pointers, so a fixed pool of slots is used, and each live class owns one
 * slot whose creation function and CLSID lead back to it. Create makes a module, attaches the
 * journal hook, runs the preparation and keeps a reference before it hands out the requested
 * interface.
 */
#include "platform/joinery/testing/ScriptableModuleClass.h"

#include "platform/base/CodePage.h"
#include "platform/com/ClassTable.h"

#include <array>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace joinery {

namespace {

// The class table creates through plain functions; each registered class
// takes one slot, whose function finds the class again.
constexpr std::size_t kSlots = 8;
// A null entry marks a free slot; the constructor fills it and the destructor empties it.
std::array<CScriptableModuleClass*, kSlots> g_slots{};

template <std::size_t Slot>
HRESULT CreateInSlot(REFIID iid, void** object)
{
    return g_slots[Slot] ? g_slots[Slot]->Create(iid, object) : CLASS_E_CLASSNOTAVAILABLE;
}

template <std::size_t... Slots>
constexpr std::array<plat::CreateInstanceFn, kSlots> SlotFunctions(std::index_sequence<Slots...>)
{
    return {&CreateInSlot<Slots>...};
}

// One distinct function per slot, built at compile time: kSlotFunctions[2] is CreateInSlot<2>,
// which reads g_slots[2].
constexpr std::array<plat::CreateInstanceFn, kSlots> kSlotFunctions = SlotFunctions(std::make_index_sequence<kSlots>());

std::size_t TakeSlot(CScriptableModuleClass* owner)
{
    for (std::size_t slot = 0; slot < kSlots; ++slot)
        if (!g_slots[slot]) {
            g_slots[slot] = owner;
            return slot;
        }
    std::cerr << "CScriptableModuleClass: more than " << kSlots << " classes at once\n";
    // A ninth class alive at the same time stops the test here instead of sharing a slot.
    std::abort();
}

CLSID ClsidOf(std::size_t slot)
{
    CLSID clsid = plat::MakeGuid("6A1D3E52-0C4B-4F7A-9E21-5B8D7C3F2A00");
    // Only the last byte differs, so each slot has its own CLSID; a slot reused after its class
    // dies gets that same CLSID again.
    clsid.Data4[7] = static_cast<unsigned char>(slot);
    return clsid;
}

} // namespace

CScriptableModuleClass::CScriptableModuleClass(std::u16string progId, std::vector<std::string>* journal)
    : m_progId(std::move(progId)), m_journal(journal), m_slot(TakeSlot(this))
{
    m_cookie = plat::CClassTable::RegisterInProcess({.clsid = ClsidOf(m_slot),
                                                     .progId = m_progId,
                                                     .versionedProgId = m_progId + u".1",
                                                     .description = u"Scriptable SDK module",
                                                     .create = kSlotFunctions[m_slot]});
}

CScriptableModuleClass::~CScriptableModuleClass()
{
    // Revoked before the slot is freed, so a new class can't take the slot while this registration
    // still leads to it.
    plat::CClassTable::RevokeInProcess(m_cookie);
    g_slots[m_slot] = nullptr;
}

CScriptableModule& CScriptableModuleClass::First() const
{
    if (m_made.empty()) {
        std::cerr << "no module of " << plat::Utf16ToUtf8(m_progId) << " was made\n";
        std::abort();
    }
    return *m_made.front();
}

HRESULT CScriptableModuleClass::Create(REFIID iid, void** object)
{
    plat::CComPtr<CScriptableModule> module = plat::CreateComObject<CScriptableModule>();
    if (!module)
        return E_OUTOFMEMORY;
    if (m_journal)
        module->OnCall([journal = m_journal, name = plat::Utf16ToUtf8(m_progId)](const std::string& member) {
            journal->push_back(name + "." + member);
        });
    if (m_prepare)
        m_prepare(*module);
    // Kept before the QueryInterface, so the module stays in Made even when the requested
    // interface is refused.
    m_made.push_back(module);
    return module->QueryInterface(iid, object);
}

} // namespace joinery
