#pragma once
// AnswerNewObject: how the core's automation objects hand out an object
// that was made for the caller (a copy of a stored object, a result of the
// processing model): wrapped by its interface as its own owner in the
// registry, so that the registry deletes it with the last wrapper. A null
// object answers a null pointer with S_OK; a wrapper that cannot be made
// answers E_FAIL, and the object goes.
#include "core/automation/Wrappers.h"

#include <memory>

template <typename I, typename Object>
HRESULT AnswerNewObject(I** result, std::unique_ptr<Object> object, CObjectRegistry* registry)
{
    if (!object) {
        *result = nullptr;
        return S_OK;
    }
    I* wrapped = WrapAs<I>(object.get(), {.registry = registry, .owner = object.get()});
    if (!wrapped)
        return E_FAIL;
    object.release();
    *result = wrapped;
    return S_OK;
}
