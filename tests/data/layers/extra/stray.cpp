// SPDX-License-Identifier: GPL-3.0-or-later
// A source folder that is no layer.
