#pragma once
// CHoldingChannel: the core's main communication object for the upload and
// download job tests. Online as told, it keeps each transaction it takes
// until the test ends it (as the communication wrapper would: the end of
// the transaction to the core, then its Stopped signal) and refuses the
// commands named in `refused`.
#include "host/documents/WrapperRead.h"
#include "platform/base/CodePage.h"
#include "testsupport/CallBackHoldingCommunication.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

class CHoldingChannel final : public CCallBackHoldingCommunication {
public:
    HRESULT IsOnline(VARIANT_BOOL* result) override
    {
        *result = online ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT AsyncExecuteTransaction(i_enumDDAccessType, ICDDTransactionDef* transaction, VARIANT_BOOL* result) override
    {
        const plat::CComPtr<ICDDCommand> command = WrapperRead(transaction, &ICDDTransactionDef::get_Command);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(command.Get(), &ICDDCommand::get_Definition);
        const std::string name = plat::Utf16ToUtf8(plat::BstrView(WrapperRead(definition.Get(), &ICDDDefinition::get_Name).Get()));
        if (refused.count(name)) {
            *result = VARIANT_FALSE;
            return S_OK;
        }
        started.push_back(name);
        pending.emplace_back(transaction);
        *result = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT EstablishConnection(VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }

    bool online = true;
    std::set<std::string> refused;
    std::vector<std::string> started;
    std::deque<plat::CComPtr<ICDDTransactionDef>> pending;
};
