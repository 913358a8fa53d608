#pragma once

#include <array>
#include <optional>

namespace kxupdater {

// Intervals between automatic update checks; the raw value is the number of seconds.
enum class UpdateFrequency { hourly, daily, weekly };

inline constexpr std::array<UpdateFrequency, 3> allUpdateFrequencies = {
    UpdateFrequency::hourly, UpdateFrequency::daily, UpdateFrequency::weekly};

constexpr double rawValue(UpdateFrequency frequency) {
    switch (frequency) {
    case UpdateFrequency::hourly:
        return 3600;
    case UpdateFrequency::daily:
        return 86400;
    case UpdateFrequency::weekly:
        return 604800;
    }
    return 0;
}

// The frequency of exactly that many seconds, or none.
constexpr std::optional<UpdateFrequency> updateFrequency(double rawValue) {
    for (UpdateFrequency frequency : allUpdateFrequencies)
        if (kxupdater::rawValue(frequency) == rawValue)
            return frequency;
    return std::nullopt;
}

} // namespace kxupdater
