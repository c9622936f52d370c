// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one thing settings need from the printing system.

#include <QString>

namespace zorvel {

// The one thing settings need from the printer: the system's default printer.
class DefaultPrinterSource {
  public:
    virtual ~DefaultPrinterSource() = default;
    // The default printer's device name; "" when there is none or the
    // printing system cannot be asked.
    virtual QString DefaultPrinterName() const = 0;
};

class NoPrinters final : public DefaultPrinterSource {
  public:
    QString DefaultPrinterName() const override { return QString(); }
};

}  // namespace zorvel
