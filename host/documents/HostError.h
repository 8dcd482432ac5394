#pragma once
// The one exception of host code: the platform's automation error with its
// code, source and description. It travels up to the automation entry point
// that ends the call, which answers it as the call's failure result with the
// thread's error information (HostEntryPoint); no exception leaves an entry
// point.
#include "platform/com/AutomationError.h"

#include <utility>

class EHostError : public plat::EAutomationError {
public:
    using EAutomationError::EAutomationError;
    ~EHostError() override;
};

// Runs the body of an automation entry point and answers its result; an
// exception that leaves the body becomes the failure result (any that is
// no automation error E_FAIL from "Hostlink").
template <typename Body>
HRESULT HostEntryPoint(Body&& body) noexcept
{
    return plat::AutomationEntryPoint(u"Hostlink", std::forward<Body>(body));
}
