#pragma once
// CDDParameterList: the parameters of a block, in the order of the device
// description. Elements compare by CDDParameter's ==.
// XML: "<PARAMETER_LIST>", each parameter's XML, "</PARAMETER_LIST>".
#include "core/model/DDCommonList.h"
#include "core/model/DDParameter.h"

class CDDParameterList : public CDDListInstance<CDDParameter, enumDDParameterListSign, "PARAMETER_LIST"> {};
