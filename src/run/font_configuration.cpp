// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/font_configuration.h"

#include <fontconfig/fontconfig.h>
#include <sys/resource.h>

namespace zorvel {
namespace {

bool Limited(int resource) {
    rlimit limit{};
    // The soft limit is what counts, since the kernel enforces that one; a failed query is taken
    // as no limit.
    return ::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace

void LoadFontConfigurationUnderAMemoryLimit() {
    if (Limited(RLIMIT_AS) || Limited(RLIMIT_DATA))
        FcInit();
}

}  // namespace zorvel
