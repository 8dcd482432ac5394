#pragma once
// CMemoryProbe: how much memory the process took since the probe was made,
// for the memory counters of the benchmarks. Two views:
//   HeapGrowth           heap bytes in use now minus at the start (glibc's
//                        allocator statistics): what the objects built in
//                        between still hold, exact to the byte, whether the
//                        allocator took the memory from the system or
//                        reused freed memory;
//   PeakResidentGrowth   the process's peak resident set (VmHWM) since the
//                        start minus the resident set at the start: what
//                        building them cost at the worst moment, including
//                        transient copies, code pages of loaded modules and
//                        the allocator's own slack. The probe returns freed
//                        heap to the system and restarts the peak count
//                        (/proc/self/clear_refs) so that earlier work does
//                        not hide in memory the allocator keeps; where the
//                        count cannot be restarted this answers -1.
// Linux and glibc only; under a sanitizer's allocator the heap view is
// meaningless.
#include <cstdint>

class CMemoryProbe {
public:
    CMemoryProbe();

    std::int64_t HeapGrowth() const;
    std::int64_t PeakResidentGrowth() const;

    static std::int64_t HeapInUse();
    static std::int64_t Resident();
    // The process's peak resident set (VmHWM) in bytes, -1 when it cannot
    // be read.
    static std::int64_t PeakResident();

private:
    std::int64_t m_heap;
    std::int64_t m_resident;
    bool m_peakRestarted;
};
