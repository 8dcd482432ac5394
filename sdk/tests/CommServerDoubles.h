#pragma once
// The host's side of a module's communication as doubles: a host comm
// server that records its calls ("RequestExclusive(status)", with "status"
// or "null", "ReleaseExclusive()", ...) and answers the HRESULTs a test
// sets, and a communication module that makes such servers. A test may
// react to an exclusive request (onRequest), as the host's server puts
// its statuses on the status object it was given.
#include "platform/joinery/Joinery.h"
#include "sdk/tests/ObserverTestDoubles.h"

#include <functional>
#include <string>
#include <vector>

namespace sdktest {

class CRecordingHostCommServer final
    : public plat::CDispatchObject<CRecordingHostCommServer, plat::CPlainRefCount, ISDKCommServer>,
      public CLiveCounted<CRecordingHostCommServer> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CRecordingHostCommServer, ISDKCommServer>();
    }

    HRESULT Attach(ISDKCommClient* client) override { return Record("Attach", {ObjectText(client)}, answer); }
    HRESULT RequestExclusive(ISDKAsyncStatus* status) override
    {
        calls.Record("RequestExclusive", {ObjectText(status)}, {status});
        if (onRequest)
            onRequest(status);
        return requestAnswer;
    }
    HRESULT ReleaseExclusive() override { return Record("ReleaseExclusive", {}, releaseAnswer); }
    HRESULT OnPreparedToReleaseCommServer() override { return Record("OnPreparedToReleaseCommServer", {}, answer); }
    HRESULT Detach() override { return Record("Detach", {}, answer); }
    HRESULT SynchronousTransaction(ISDKAsyncStatus* status, VARIANT data) override
    {
        return Record("SynchronousTransaction", {ObjectText(status), std::to_string(data.lVal)}, answer);
    }
    HRESULT AsynchronousTransaction(ISDKAsyncStatus* status, VARIANT data) override
    {
        return Record("AsynchronousTransaction", {ObjectText(status), std::to_string(data.lVal)}, answer);
    }

    static std::string ObjectText(const void* object) { return object ? "status" : "null"; }

    CCallRecorder calls;
    HRESULT answer = S_OK;
    HRESULT requestAnswer = S_OK;
    HRESULT releaseAnswer = S_OK;
    std::function<void(ISDKAsyncStatus*)> onRequest;

private:
    HRESULT Record(std::string name, std::vector<std::string> arguments, HRESULT result)
    {
        calls.Record(std::move(name), std::move(arguments));
        return result;
    }
};

// Makes a recording host comm server per call, kept in `made`; none while
// `makeNone` is set.
class CRecordingCommModule final
    : public plat::CDispatchObject<CRecordingCommModule, plat::CPlainRefCount, ICommunicationSDK> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CRecordingCommModule, ICommunicationSDK>();
    }

    HRESULT CreateCommServer(ISDKCommServer** server) override
    {
        *server = nullptr;
        if (makeNone)
            return S_OK;
        made.push_back(plat::CreateComObject<CRecordingHostCommServer>());
        *server = plat::CComPtr<ISDKCommServer>(made.back().Get()).Detach();
        return S_OK;
    }

    bool makeNone = false;
    std::vector<plat::CComPtr<CRecordingHostCommServer>> made;
};

} // namespace sdktest
