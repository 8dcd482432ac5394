// The bus-master configuration part: the DP slave parameter set of the
// device as hexadecimal text, composed from and analysed into the
// "_KVXGSD_" host variables of the offline data set.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/documents/HostError.h"

std::u16string clsFDT12BusinessObject::ComposeBusMasterConfigurationPart()
{
    throw EHostError(E_NOTIMPL, kErrorSource, u"ComposeBusMasterConfigurationPart is not available yet.");
}

void clsFDT12BusinessObject::AnalyzeBusMasterConfigurationPart(std::u16string_view)
{
    throw EHostError(E_NOTIMPL, kErrorSource, u"AnalyzeBusMasterConfigurationPart is not available yet.");
}

void clsFDT12BusinessObject::AnalyzeBusMasterConfigurationPart(std::u16string&)
{
    throw EHostError(E_NOTIMPL, kErrorSource, u"AnalyzeBusMasterConfigurationPart is not available yet.");
}
