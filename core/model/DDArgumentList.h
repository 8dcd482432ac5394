#pragma once
// CDDArgumentList: the arguments of a program, or the application instances
// of a connection, in the order of the device description.
// XML: "<ARGUMENTS>", each argument's XML, "</ARGUMENTS>".
#include "core/model/DDArgument.h"
#include "core/model/DDCommonList.h"

class CDDArgumentList : public CDDListInstance<CDDArgument, enumDDArgumentListSign, "ARGUMENTS"> {};
