#pragma once
// COnlineCompare: whether the device still holds the DTM's offline data
// set, over the items of the description's online-compare menu (the upload
// menu when the description names none). Variables and arrays are read from
// the device and compared with the offline data set; records are compared
// member by member as the two stores hold them. Variables and arrays of
// class Dynamic or Local are passed over, and two invalid sides count as
// equal. The first item that differs ends the comparison.
//
// Differences of variables and arrays, and variables the device could not
// give, are told to the message sink (when there is one) in the texts that
// the frame shows.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"

#include <functional>
#include <string>
#include <string_view>

class COnlineCompare {
public:
    enum class EAnswer { Equal, NotEqual, CommunicationError };
    using CMessageSink = std::function<void(const std::u16string& text)>;

    // `messages` may be empty: then nothing is told.
    COnlineCompare(IDDContext* context, CMessageSink messages);

    // A menu that cannot be found answers a communication error. Failures
    // of the core's objects raise EHostError.
    EAnswer Run();

private:
    plat::CComPtr<ICDDMenu> CompareMenu() const;
    std::u16string CompareMenuName() const;
    plat::CComPtr<ICDDDefinition> OfflineDefinition(std::u16string_view name) const;
    EAnswer CompareItem(ICDDDefinition* definition);
    EAnswer CompareVariable(ICDDDefinition* definition);
    EAnswer CompareArray(ICDDDefinition* definition);
    EAnswer CompareRecord(ICDDDefinition* definition) const;
    EAnswer CompareMember(ICDDMember* online, ICDDMemberList* offlineMembers) const;
    void Tell(const std::u16string& text) const;

    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IDDProcessingModel> m_model;
    CMessageSink m_messages;
};
