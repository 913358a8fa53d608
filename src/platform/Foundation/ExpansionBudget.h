#pragma once

#include <cstdint>
#include <limits>

namespace platform {

// How much memory `storedSize` bytes may take once read where the stored form can be much
// smaller than what it holds: a binary property list that refers to one value from many places,
// and compressed text (the description a PNG carries). Readers refuse more; writers store such
// a value in a plainer form (fewer shared references, less compression) rather than write more,
// so whatever is written reads back.
//
// Honest files stay well below: a binary overlay document takes about 10 bytes a byte once read,
// its XML compresses 15 to 30 times, and the plainest forms take at most 32 bytes a byte. A
// hostile binary property list of 1 MB takes no more than 80 MB once read, a PNG's text of 1 MB
// inflates to no more than 80 MB.
inline constexpr std::uint64_t expansionBase = std::uint64_t(16) << 20;
inline constexpr std::uint64_t expansionPerStoredByte = 64;

constexpr std::uint64_t expansionBudget(std::uint64_t storedSize) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    if (storedSize > (most - expansionBase) / expansionPerStoredByte)
        return most;
    return expansionBase + expansionPerStoredByte * storedSize;
}

} // namespace platform
