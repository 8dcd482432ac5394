#pragma once
// The fixture of the wrapper tests: besides the leak check of COM values,
// every test must leave the module lock count as it found it.
#include "core/automation/Wrappers.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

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
