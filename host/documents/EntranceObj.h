#pragma once
// A guard that counts nested entries into an object (clsEntranceObj): the
// object runs its buffered actions once, when the outermost guard ends.
//
//   void CWrapper::OnResponse()
//   {
//       clsEntranceObj guard(*this);
//       ... may pump, and so enter again ...
//   }
#include <cstdint>

// What a guarded object offers; declared here so that any host layer can be guarded.
class IEntranceClient {
public:
    virtual std::int32_t EntranceCounter() const = 0;
    virtual void SetEntranceCounter(std::int32_t counter) = 0;
    // Runs what was put off while the object was entered.
    virtual void DoBufferedActions() = 0;

protected:
    ~IEntranceClient() = default;
};

class clsEntranceObj {
public:
    clsEntranceObj() = default;
    explicit clsEntranceObj(IEntranceClient& client) { Init(client); }
    // Swallows a failure of the buffered actions: a guard ends on every way
    // out of its scope, unwinding included. Call Release to see it.
    ~clsEntranceObj();
    clsEntranceObj(const clsEntranceObj&) = delete;
    clsEntranceObj& operator=(const clsEntranceObj&) = delete;

    // Starts guarding `client` (ending the guard of an earlier one first).
    void Init(IEntranceClient& client);
    // Ends the guard: counts down, and runs the buffered actions when the
    // count is then 0 or less.
    void Release();

private:
    IEntranceClient* m_client = nullptr;
};
