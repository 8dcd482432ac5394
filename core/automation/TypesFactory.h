#pragma once
// The types factory (KVXPBTypesFactory): new, empty objects of the object
// model for automation clients. Each NewCDD<Class> makes a default
// CDD<Class> that is its own owner in the factory's registry and hands it
// out wrapped as ICDD<Class>; the object goes with its last wrapper, whether
// the factory still lives or not.
//
// A factory may be used only while its registry lives, so it keeps its maker
// alive: the Context's factories hold a counted reference on the Context,
// which keeps the registry (a null maker leaves that to the caller); the one
// factory that a GUI marshaler keeps holds the marshaler's registry itself
// through the registry's hold count, so that the marshaler and its factory
// make no cycle. The factory is not registered and cannot be created by
// class id: only its makers hand it out.
#include "core/automation/ObjectRegistry.h"
#include "core/automation/TypesFactoryInterface.h"

// A new factory of the Context `maker` over the maker's registry, with one
// reference held by the caller; null when it cannot be made.
IKVXPBTypesFactory* NewTypesFactory(CObjectRegistry& registry, IUnknown* maker);

// A new factory for a GUI marshaler, holding `registry` while it lives.
IKVXPBTypesFactory* NewRegistryHoldingTypesFactory(CObjectRegistry& registry);
