// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output of one run: the writer of the run's kind, made from the table of
// output kinds, behind its dispatcher; built the same way for every run.

#include <memory>

#include "output/output_context.h"
#include "output/output_dispatcher.h"
#include "output/printer_device.h"

namespace zorvel {

class ListingOutputs {
  public:
    // printer may be nullptr: a printer run then fails with "No printer is
    // installed."
    ListingOutputs(const OutputContext& context, PrinterDevice* printer);

    OutputSink& Sink() { return dispatcher_; }

  private:
    std::unique_ptr<OutputSink> writer_;
    OutputDispatcher dispatcher_;
};

}  // namespace zorvel
