#pragma once
// The ordered, keyed list behind a panel's item collection and its button
// bar: objects in display order, positions from 1, each under the name of
// its control. Keys ignore case, for lookup and for uniqueness alike.
//
// A selector is an object, which stands for itself (compared by identity),
// or any other value: a text is a key, anything else a position. Failures
// are raised with the list's source: a position that is not there 9, a key
// that is not there 5, an object (or a selector naming nothing) asked for
// its position 0x80040003 "Object not in collection.".
//
// Keys and identities are indexed: a panel of a thousand rows finds a row
// by key at every refresh, and a row its own position at every change.
#include "platform/base/CaseFold.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CItemList {
public:
    explicit CItemList(const char16_t* source) : m_source(source) { }

    LONG Count() const { return static_cast<LONG>(m_entries.size()); }
    // The object and key at a position from 1 to Count.
    IDispatch* At(LONG position) const { return Entry(position).object.Get(); }
    const std::u16string& KeyAt(LONG position) const { return Entry(position).key; }
    bool HasKey(std::u16string_view key) const;
    // `prefix` followed by Count + 1, Count + 2, … : the first that is no key.
    std::u16string FreeName(std::u16string_view prefix) const;

    // The selector as an object (by-reference variants read through); null
    // when it is no object.
    static plat::CComPtr<IUnknown> ObjectOf(const VARIANT& selector);
    // The position of the object, searched from the last; 0 when it is not held.
    LONG PositionOfObject(IUnknown* object) const;
    // The position a position or key names; 9 or 5 when it names none.
    LONG PositionOf(const VARIANT& selector) const;
    // GetIndexOf: the selector's position; 0x80040003 when it names none.
    LONG IndexOf(const VARIANT& selector) const;
    // Where AtPosition puts a new entry: before the one it names; 0 (at the
    // end) when it is not given or names none, which is no error here.
    LONG InsertionPoint(const VARIANT* atPosition) const;
    // Remove's position: an object not held gives 0 (nothing to remove).
    LONG RemovalPosition(const VARIANT& selector) const;
    // Item: an object through IndexOf, any other selector through PositionOf.
    IDispatch* Item(const VARIANT& selector) const;

    // Inserts before `position` when it is 1 to Count, else appends; the key is none held yet.
    void Insert(LONG position, std::u16string key, plat::CComPtr<IDispatch> object);
    // Takes the entry out and hands its object back.
    plat::CComPtr<IDispatch> Erase(LONG position);
    // Every object in order, as variants: the snapshot an enumerator walks.
    std::vector<plat::CVariant> Snapshot() const;

private:
    struct SEntry {
        std::u16string key;
        plat::CComPtr<IDispatch> object;
        // The object's IUnknown, which the object keeps for its life.
        IUnknown* identity;
    };

    // Where an identity is held: the last entry that holds it and how many do.
    struct SHeld {
        std::size_t last;
        std::size_t count;
    };

    const SEntry& Entry(LONG position) const { return m_entries.at(static_cast<std::size_t>(position - 1)); }
    [[noreturn]] void Raise(std::int32_t number) const;
    // Rebuilds m_held after the entries moved (an insertion or removal before the end).
    void IndexIdentities();

    const char16_t* m_source;
    std::vector<SEntry> m_entries;
    // Each entry's identity by its key.
    std::map<std::u16string, IUnknown*, plat::SLessNoCase> m_identityByKey;
    // The entries by identity. Entries come and go at the end (a page
    // built row by row, cleared from the last): those keep it in step.
    std::unordered_map<IUnknown*, SHeld> m_held;
};
