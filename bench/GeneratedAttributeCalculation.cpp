#include "bench/GeneratedAttributeCalculation.h"

#include "bench/GeneratedDescription.h"

namespace generated {

void CGeneratedAttributeCalculation::AddInternalObjects()
{
    CGeneratedDescription(m_variables).Deliver(DeliveryTarget("generated"));
}

} // namespace generated
