#include "run/listing_outputs.h"

namespace zorvel {

ListingOutputs::ListingOutputs(const Settings& settings, const MessageTable& messages,
                               RunState& run, PrinterDevice* printer)
    : text_(OutputContext{settings, messages, run}),
      html_(OutputContext{settings, messages, run}),
      // The printer writer arrives with printing; until then no printer run.
      printer_(nullptr),
      dispatcher_(settings, messages, run, Writers{&text_, &html_, printer_.get()}) {
    (void)printer;
}

}  // namespace zorvel
