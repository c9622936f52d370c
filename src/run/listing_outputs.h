#pragma once
// The writers of one run behind its dispatcher, built the same way for the
// unattended run and the main window.

#include <memory>

#include "output/html_writer.h"
#include "output/output_dispatcher.h"
#include "output/printer_device.h"
#include "output/text_writer.h"

namespace zorvel {

class ListingOutputs {
  public:
    // printer may be nullptr: a printer run then fails with "No printer is
    // installed."
    ListingOutputs(const OutputContext& context, PrinterDevice* printer);

    OutputSink& Sink() { return dispatcher_; }

  private:
    TextWriter text_;
    HtmlWriter html_;
    std::unique_ptr<OutputSink> printer_;
    OutputDispatcher dispatcher_;
};

}  // namespace zorvel
