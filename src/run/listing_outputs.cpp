#include "run/listing_outputs.h"

#include "output/output_kinds.h"

namespace zorvel {

ListingOutputs::ListingOutputs(const OutputContext& context, PrinterDevice* printer)
    : writer_(MakeListingWriter(context, printer)), dispatcher_(context.settings, writer_.get()) {}

}  // namespace zorvel
