#pragma once
// CTestRegistry: an empty in-memory registry store installed as the
// process's registry for its lifetime; the store installed before comes
// back afterwards.
#include "platform/registry/Registry.h"

class CTestRegistry : public plat::CRegistryStore {
private:
    plat::CScopedRegistry m_scope {*this};
};
