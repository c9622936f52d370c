// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numeric limits and rounding used by the dialogs and the layouts.

#include <cmath>
#include <cstdint>

namespace zorvel {

// a when a < b, else b (so the second argument wins a tie).
template <class T>
constexpr T MinOf(T a, T b) {
    return a < b ? a : b;
}

// a when a > b, else b (so the second argument wins a tie).
template <class T>
constexpr T MaxOf(T a, T b) {
    return a > b ? a : b;
}

template <class T>
constexpr T Clamp(T value, T low, T high) {
    return MinOf(MaxOf(value, low), high);
}

// The remainder of a / b made non-negative: always 0 ... b - 1. b must be > 0.
constexpr std::int32_t PositiveMod(std::int32_t a, std::int32_t b) {
    const std::int32_t r = a % b;
    return r < 0 ? r + b : r;
}

enum class RoundMode : std::int32_t { Down = 0, Up = 1, Nearest = 2 };

// step * floor(value / step + k), k = 0.99999 (as a float) up, 0.5 nearest,
// 0 down and for any other mode.
double RoundToStep(double value, double step, std::int32_t mode);

}  // namespace zorvel
