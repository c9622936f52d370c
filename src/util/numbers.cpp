// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/numbers.h"

namespace zorvel {

double RoundToStep(double value, double step, std::int32_t mode) {
    // The "up" constant is held in single precision on purpose: a quotient
    // whose fraction is below about 0.00001 still rounds down.
    constexpr float kUp = 0.99999f;
    double k = 0.0;
    if (mode == static_cast<std::int32_t>(RoundMode::Up)) {
        k = static_cast<double>(kUp);
    } else if (mode == static_cast<std::int32_t>(RoundMode::Nearest)) {
        k = 0.5;
    }
    return step * std::floor(value / step + k);
}

}  // namespace zorvel
