#pragma once
// A window property's name made into its atom once, for code that reads
// the property at every message: SetPropW, GetPropW and RemovePropW take it
// where they take a name, and look it up by number instead of by text. The
// atom is kept for the life of the process.
#include "platform/ui/Atoms.h"

namespace plat {

class CPropertyName {
public:
    explicit CPropertyName(LPCWSTR name) : m_atom(GlobalAddAtomW(name)) { }

    ATOM Atom() const { return m_atom; }
    // MAKEINTATOM of the atom: null (no property) in the unlikely case the atom table was full.
    operator LPCWSTR() const { return MAKEINTATOM(m_atom); }

private:
    ATOM m_atom;
};

} // namespace plat
