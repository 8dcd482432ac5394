#pragma once
// CPanelCollection: what a display panel's item collection and its button
// bar share. Each holds objects over controls of the panel in display
// order (CItemList: positions from 1, keys, selectors, the source of their
// errors), refers back to the panel without a count, and answers Remove,
// RemoveAll, Count, the enumerator, GetIndexOf and Item alike.
//
// Derived (clsKVXCollection, clsKVXButtons) passes itself and its
// interface, and provides RemoveAt(position): taking out the entry, its
// control and whatever else goes with it.
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/EnumVariant.h"
#include "platform/com/Variant.h"
#include "widgets/display/ItemList.h"
#include "widgets/display/ItemSupport.h"
#include "widgets/edit/HiddenRef.h"
#include "widgets/edit/MemberAnswers.h"

#include <string>
#include <utility>

class CKVXDisplay;
namespace plat {
class CExtender;
}

// The control of a new entry, made hidden in `container` of the panel:
// `kind` under `name`, or when that is empty under the first free name
// `prefix` + n of `entries`; the name it took comes back in `key`.
plat::CComPtr<plat::CExtender> AddEntryControl(CKVXDisplay& panel, const CItemList& entries, BSTR name,
                                               const char16_t* prefix, const char16_t* kind, IUnknown* container,
                                               std::u16string& key);
// Removes the control of the entry `key` from the panel (the key copied:
// the control's last events may change the entries).
void RemoveEntryControl(CKVXDisplay& panel, std::u16string key);

template <typename Derived, typename Interface>
class CPanelCollection : public plat::CDispatchObject<Derived, plat::CPlainRefCount, Interface> {
public:
    // The panel that owns the collection, held without a count.
    void Attach(IDispatch* panel) { m_owner.SetObject(panel); }

    LONG Count() const { return m_entries.Count(); }
    // GetIndexOf of an object: 0x80040003 when it is not held.
    LONG IndexOfObject(IDispatch* object) const { return m_entries.IndexOf(plat::CVariant(object)); }
    // Removes every entry, each step's failure ignored: the panel's end.
    void Clear()
    {
        for (LONG position = m_entries.Count(); position >= 1; --position)
            plat::TryStep([&] { Self().RemoveAt(position); });
    }

    HRESULT Remove(VARIANT aSelector) override
    {
        return plat::AutomationEntryPoint(m_source, [&] {
            if (const LONG position = m_entries.RemovalPosition(aSelector))
                Self().RemoveAt(position);
        });
    }
    HRESULT RemoveAll() override
    {
        return plat::AutomationEntryPoint(m_source, [&] {
            for (LONG position = m_entries.Count(); position >= 1; --position)
                Self().RemoveAt(position);
        });
    }
    HRESULT get_Count(LONG* count) override { return Answer(count, m_entries.Count()); }
    HRESULT get_NewEnum(IUnknown** enumerator) override
    {
        return plat::CEnumVariant::Create(m_entries.Snapshot(), enumerator);
    }
    HRESULT GetIndexOf(VARIANT aSelector, LONG* position) override
    {
        return plat::AutomationEntryPoint(m_source, [&] { return Answer(position, m_entries.IndexOf(aSelector)); });
    }
    HRESULT get_Item(VARIANT aSelector, IDispatch** item) override
    {
        return plat::AutomationEntryPoint(m_source, [&] { return AnswerObject(item, m_entries.Item(aSelector)); });
    }

protected:
    explicit CPanelCollection(const char16_t* source) : m_source(source), m_entries(source) { }

    CKVXDisplay& Panel() const { return PanelOf(m_owner, m_source); }
    // Inserts the object under `key` before the position `atPosition` names, else at the end.
    void Insert(const VARIANT* atPosition, std::u16string key, IDispatch* object)
    {
        m_entries.Insert(m_entries.InsertionPoint(atPosition), std::move(key), plat::CComPtr<IDispatch>(object));
    }

    const char16_t* const m_source;
    CItemList m_entries;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    clsHiddenRef<> m_owner;
};
