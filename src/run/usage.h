// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of "--help" and "--version".

#include <QString>

namespace zorvel {

QString UsageText();
QString VersionText();

}  // namespace zorvel
