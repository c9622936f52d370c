#include "run/listing_outputs.h"

#include "output/printer_writer.h"

namespace zorvel {

ListingOutputs::ListingOutputs(const OutputContext& context, PrinterDevice* printer)
    : text_(context),
      html_(context),
      printer_(printer != nullptr ? std::make_unique<PrinterWriter>(context, *printer) : nullptr),
      dispatcher_(context.settings, context.messages, context.target,
                  Writers{&text_, &html_, printer_.get()}) {}

}  // namespace zorvel
