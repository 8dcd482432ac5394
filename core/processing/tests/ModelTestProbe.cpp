/*
 * Each accessor returns a function-local static, made on first use, so every call reaches the same
 * object.
 */
#include "core/processing/tests/ModelTestProbe.h"

std::function<IKVXAttributeCalculation*()>& ModelTestCalculationFactory()
{
    static std::function<IKVXAttributeCalculation*()> factory;
    return factory;
}

std::vector<std::int16_t>& ModelTestCategories()
{
    static std::vector<std::int16_t> categories;
    return categories;
}
