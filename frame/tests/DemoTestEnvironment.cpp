/*
 * Creates a uniquely named temporary folder for a test environment and deletes it with its
 * contents when the environment is destroyed.
 */
#include "frame/tests/DemoTestEnvironment.h"

#include <stdexcept>
#include <stdlib.h>

CDemoTestEnvironment::CDemoTestEnvironment()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "dtm_frame_test.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder for the test");
    m_folder = pattern;
}

CDemoTestEnvironment::~CDemoTestEnvironment()
{
    // Errors are ignored, so the destructor cannot throw.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}
