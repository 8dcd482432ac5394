#pragma once
// CScopedEnvironmentVariable: sets or unsets an environment variable for its
// lifetime (DTM_DEVICE_PATH, DTM_REGISTRY, ...) and then puts back what was
// there before, also when it was unset.
#include <optional>
#include <string>

class CScopedEnvironmentVariable {
public:
    CScopedEnvironmentVariable(std::string name, const std::string& value);
    // Unsets the variable.
    explicit CScopedEnvironmentVariable(std::string name);
    ~CScopedEnvironmentVariable();
    CScopedEnvironmentVariable(const CScopedEnvironmentVariable&) = delete;
    CScopedEnvironmentVariable& operator=(const CScopedEnvironmentVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};
