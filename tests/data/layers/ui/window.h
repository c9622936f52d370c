// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The top layer may include Qt Widgets and every layer below it.
#include <QDialog>

#include "run/job.h"
#include "util/text.h"
