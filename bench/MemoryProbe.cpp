/*
 * Measures process memory for the benchmark counters from Linux /proc files and glibc's allocator
 * statistics. The constructor trims freed heap, restarts the peak resident count, then records the
 * resident set and heap in use as baselines. HeapGrowth and PeakResidentGrowth subtract those
 * baselines from current readings; the latter answers -1 when the restart failed.
 */
#include "bench/MemoryProbe.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// Writing 5 to clear_refs sets the peak resident set to the current one.
bool RestartPeakResident()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

// A "Name:   value kB" line of /proc/self/status, in bytes; -1 without it.
std::int64_t StatusBytes(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Matching the name with its colon keeps a longer key that starts with the same name from
        // matching; stoll skips the padding and stops at " kB".
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::stoll(line.substr(name.size() + 1)) * 1024;
    }
    return -1;
}

} // namespace

CMemoryProbe::CMemoryProbe()
{
    malloc_trim(0);
    m_peakRestarted = RestartPeakResident();
    m_resident = Resident();
    m_heap = HeapInUse();
}

std::int64_t CMemoryProbe::HeapGrowth() const
{
    return HeapInUse() - m_heap;
}

std::int64_t CMemoryProbe::PeakResidentGrowth() const
{
    return m_peakRestarted ? PeakResident() - m_resident : -1;
}

std::int64_t CMemoryProbe::PeakResident()
{
    return StatusBytes("VmHWM");
}

std::int64_t CMemoryProbe::HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // Bytes in use in arena chunks plus those in mmapped large blocks.
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

std::int64_t CMemoryProbe::Resident()
{
    long pages = 0;
    long resident = 0;
    std::ifstream statm("/proc/self/statm");
    // The second field of statm is the resident page count, turned into bytes by the page size.
    statm >> pages >> resident;
    return static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE);
}
