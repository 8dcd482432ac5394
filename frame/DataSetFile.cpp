/*
 * Saves and loads a processing model's persistent data through a file stream, turning stream
 * failures and the core's exceptions into one runtime_error via Fail. Save writes to a sibling
 * path ending in ".partial" and renames it onto the target only after WriteTo has returned.
 */
#include "frame/DataSetFile.h"

#include "core/processing/ProcessingModelInterface.h"
#include "core/values/CommonException.h"
#include "frame/ConsoleText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace {

std::string SystemReason()
{
    return errno ? std::strerror(errno) : "input/output error";
}

std::string CoreReason(const ECommonException& error)
{
    return ConsoleText(error.getErrorDescription());
}

} // namespace

void CDataSetFile::Fail(const char* action, const std::string& reason) const
{
    throw std::runtime_error(std::string("cannot ") + action + " the data set file " + m_path.string() + ": " +
                             reason);
}

void CDataSetFile::Save(IProcessingModel& model) const
{
    std::filesystem::path partial = m_path;
    partial += ".partial";
    std::error_code ignored;
    try {
        WriteTo(partial, model);
    } catch (...) {
        // Any failure of the write, including Fail's own exception, removes the partial file and
        // rethrows the exception unchanged; an error from the removal is ignored.
        std::filesystem::remove(partial, ignored);
        throw;
    }
    std::error_code error;
    std::filesystem::rename(partial, m_path, error);
    if (error) {
        std::filesystem::remove(partial, ignored);
        Fail("write", error.message());
    }
}

void CDataSetFile::WriteTo(const std::filesystem::path& path, IProcessingModel& model) const
{
    // errno is cleared so that SystemReason reports only a failure of this open, falling back to a
    // generic reason when none was set.
    errno = 0;
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    if (!stream)
        Fail("write", SystemReason());
    try {
        model.SerializePersistentData(stream);
    } catch (const ECommonException& error) {
        Fail("write", CoreReason(error));
    }
    // Flushing before the check makes buffered write errors show here instead of at close.
    stream.flush();
    if (!stream)
        Fail("write", SystemReason());
}

void CDataSetFile::Load(IProcessingModel& model) const
{
    errno = 0;
    std::ifstream stream(m_path, std::ios::binary);
    if (!stream)
        Fail("read", SystemReason());
    try {
        model.DeSerializePersistentData(stream);
    } catch (const ECommonException& error) {
        Fail("read", CoreReason(error));
    }
}
