/*
 * Picks a hash table's bucket count from an ascending list of primes.
 */
#include "core/model/DDHashTable.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ddhash {

namespace {

constexpr std::array<std::uint32_t, 28> kBucketCounts = {
    53u,        97u,        193u,       389u,       769u,        1543u,       3079u,
    6151u,      12289u,     24593u,     49157u,     98317u,      196613u,     393241u,
    786433u,    1572869u,   3145739u,   6291469u,   12582917u,   25165843u,   50331653u,
    100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u,
};

} // namespace

std::size_t BucketCountFor(std::size_t entries)
{
    // lower_bound finds the first prime not below `entries`, so 100 gives 193, 193 gives 193 and
    // 194 gives 389; a count past the last prime gets that last prime.
    const auto* found = std::lower_bound(kBucketCounts.begin(), kBucketCounts.end(), entries,
                                         [](std::uint32_t prime, std::size_t wanted) { return prime < wanted; });
    return found == kBucketCounts.end() ? kBucketCounts.back() : *found;
}

} // namespace ddhash
