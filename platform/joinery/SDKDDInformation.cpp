// The dispatch lists of the two faces, compiled once for the library.
#include "platform/joinery/SDKDDInformation.h"

namespace joinery {

namespace {

// The members of the first face, for either face.
template <typename I>
CMemberList<I> DDInformationMembers()
{
    using F = ISDKDDInformation;
    return {PropertyGet<I, &F::get_LanguageIdentifier>(u"LanguageIdentifier", 1),
            PropertyGet<I, &F::get_ManufacturerID>(u"ManufacturerID", 2),
            PropertyGet<I, &F::get_DeviceID>(u"DeviceID", 3),
            PropertyGet<I, &F::get_DeviceVersion>(u"DeviceVersion", 4),
            PropertyGet<I, &F::get_DDLVersion>(u"DDLVersion", 5),
            PropertyGet<I, &F::get_CompilationTime>(u"CompilationTime", 6),
            PropertyGet<I, &F::get_DataPath>(u"DataPath", 7)};
}

} // namespace

CMemberList<ISDKDDInformation> SDispatchOf<ISDKDDInformation>::Members()
{
    return DDInformationMembers<ISDKDDInformation>();
}

CMemberList<ISDKDDInformation2> SDispatchOf<ISDKDDInformation2>::Members()
{
    using I = ISDKDDInformation2;
    CMemberList<I> members = DDInformationMembers<I>();
    members.push_back(PropertyGet<I, &I::get_DtmDescription>(u"DtmDescription", 8));
    members.push_back(PropertyGet<I, &I::get_SystemTag>(u"SystemTag", 9));
    return members;
}

} // namespace joinery
