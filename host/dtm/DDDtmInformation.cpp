/*
 * Gives the server module the class's registration entry and dispatch table, and defines the
 * dispatch glue of _IDDDtmInformation.
 */
#include "host/dtm/DDDtmInformation.h"

#include "platform/com/ClassFactory.h"

plat::SClassEntry clsDDDtmInformation::ClassEntry()
{
    return {.clsid = kClsid,
            .progId = kProgId,
            .versionedProgId = std::u16string(kProgId) + u".1",
            .description = u"IDDDtmInformation Class",
            .create = &plat::CreateInstanceOf<clsDDDtmInformation>};
}

const plat::CDispatchTable& clsDDDtmInformation::DispatchTable()
{
    return joinery::DispatchTableOf<clsDDDtmInformation, _IDDDtmInformation>();
}

DTM_DEFINE_DISPATCH(_IDDDtmInformation, IDispatch, IDDDtmInformation_MEMBERS)
