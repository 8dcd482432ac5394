#include "bench/GeneratedAttributeCalculation.h"

#include "bench/GeneratedDescription.h"

namespace generated {

void CGeneratedAttributeCalculation::AddInternalObjects()
{
    // A module holds the description of one size: it is built for the first
    // instance and delivered to every other one while the module is loaded.
    static const CGeneratedDescription description(m_variables);
    description.Delivered().Deliver(DeliveryTarget("generated"));
}

} // namespace generated
