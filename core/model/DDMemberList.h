#pragma once
// CDDMemberList: the members of a record, in the order of the device
// description. Elements compare by CDDMember's ==, so attached variables
// never take part.
// XML: "<MEMBER_LIST>", each member's XML, "</MEMBER_LIST>".
#include "core/model/DDCommonList.h"
#include "core/model/DDMember.h"

class CDDMemberList : public CDDListInstance<CDDMember, enumDDMemberListSign, "MEMBER_LIST"> {};
