#pragma once
// CDDMemberSet: the members of a collection or variable list, keyed by their
// idents in the text-keyed hash set (byte for byte, so idents that differ only
// in letter case are two entries).
// XML: "<MEMBERS>", each member's XML in visiting order, "</MEMBERS>".
#include "core/model/DDCommonSet.h"
#include "core/model/DDMember.h"

class CDDMemberSet
    : public CDDSetInstance<CStrPP, CDDMember, CDDMember_makeKey, enumDDMemberSetSign, "MEMBERS"> {};
