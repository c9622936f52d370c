// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file of a layer above scan.
