#pragma once
// The fixture of the wrapper tests: besides the leak check of COM values,
// every test must leave the module lock count as it found it.
#include "core/automation/Wrappers.h"
#include "core/processing/DataStoreInterface.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class CWrapperTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        m_locks = dtm::ModuleLockCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(dtm::ModuleLockCount(), m_locks) << "module locks left";
        CComTest::TearDown();
    }

private:
    LONG m_locks = 0;
};

// An owner that counts its deletions.
template <typename T>
class CCounted : public T {
public:
    explicit CCounted(int& deletions) : m_deletions(deletions) {}
    ~CCounted() override { ++m_deletions; }

private:
    int& m_deletions;
};

// A wrapper by interface I of a new object that is its own owner in `registry`.
template <typename I>
plat::CComPtr<I> WrapFresh(CObjectRegistry& registry, typename SWrappedClass<I>::Type* object)
{
    return plat::CComPtr<I>::Adopt(WrapAs<I>(object, {.registry = &registry, .owner = object}));
}

// A copy of the named object of the store, changed by `change`, behind a
// fresh wrapper by interface I; null, and a failure, when the object is no
// Object.
template <typename I, typename Object>
plat::CComPtr<I> WrapStoredCopy(CObjectRegistry& registry, IDataStore& store, const char* name,
                                const std::function<void(Object&)>& change = {})
{
    std::unique_ptr<CDDObject> object = store.ReadObject(*store.GetDefinition(name));
    auto* typed = dynamic_cast<Object*>(object.get());
    EXPECT_NE(typed, nullptr) << name;
    if (!typed)
        return {};
    if (change)
        change(*typed);
    object.release();
    return WrapFresh<I>(registry, typed);
}
