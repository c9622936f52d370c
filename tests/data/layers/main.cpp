// SPDX-License-Identifier: GPL-3.0-or-later
// The program, above every layer: it may include any of them and Qt Widgets.
#include <QApplication>

#include "ui/window.h"
