#pragma once
// The texts of "--help" and "--version".

#include <QString>

namespace zorvel {

QString UsageText();
QString VersionText();

}  // namespace zorvel
