// SPDX-License-Identifier: GPL-3.0-or-later
// Two files of higher layers, one named from the top, one from beside it;
// and one of a lower layer, which is fine.
#include "../ui/window.h"
#include "run/job.h"
#include "util/text.h"
