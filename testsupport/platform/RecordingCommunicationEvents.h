// The communication client's callback of a DP-V1 channel for tests: every
// answer recorded as "Member(id)" with its document ("" for none), and
// answered with `answer`.
#pragma once

#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/fdt/FdtCommunicationEvents.h"
#include "platform/joinery/InterfaceDispatch.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CRecordingCommunicationEvents final
    : public plat::CDispatchObject<CRecordingCommunicationEvents, plat::CPlainRefCount, IFdtCommunicationEvents> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CRecordingCommunicationEvents, IFdtCommunicationEvents>();
    }

    HRESULT OnAbort(BSTR reference) override { return Record("OnAbort", reference, nullptr); }
    HRESULT OnConnectResponse(BSTR id, BSTR response) override { return Record("OnConnectResponse", id, response); }
    HRESULT OnDisconnectResponse(BSTR id, BSTR response) override
    {
        return Record("OnDisconnectResponse", id, response);
    }
    HRESULT OnTransactionResponse(BSTR id, BSTR response) override
    {
        return Record("OnTransactionResponse", id, response);
    }

    std::vector<std::string> calls;
    std::vector<std::string> documents;
    HRESULT answer = S_OK;
    // Run inside the next call, as a client that lets go of the channel would.
    std::function<void()> during;

private:
    HRESULT Record(const char* member, BSTR id, BSTR document)
    {
        calls.push_back(std::string(member) + "(" + plat::BstrToAnsi(id) + ")");
        documents.push_back(document ? plat::BstrToAnsi(document) : std::string());
        if (during)
            std::exchange(during, nullptr)();
        return answer;
    }
};
