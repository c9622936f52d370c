#include "run/listing_outputs.h"

#include "output/printer_writer.h"

namespace zorvel {

ListingOutputs::ListingOutputs(const Settings& settings, const MessageTable& messages,
                               RunState& run, PrinterDevice* printer)
    : text_(OutputContext{settings, messages, run}),
      html_(OutputContext{settings, messages, run}),
      printer_(printer != nullptr ? std::make_unique<PrinterWriter>(
                                        OutputContext{settings, messages, run}, *printer)
                                  : nullptr),
      dispatcher_(settings, messages, run, Writers{&text_, &html_, printer_.get()}) {}

}  // namespace zorvel
