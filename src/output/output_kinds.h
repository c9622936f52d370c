// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every kind of output in one table: the letter the command line names it
// by, the file type the save dialog offers for it, the extension a bare file
// name gets, and the writer that produces it. A new kind is one entry here
// and one writer class.

#include <QChar>
#include <memory>
#include <span>
#include <vector>

#include "output/listing_target.h"
#include "output/output_context.h"
#include "output/printer_device.h"
#include "scan/output_sink.h"

namespace zorvel {

// Makes the writer of one run; printer is nullptr when no printer can be
// used.
using WriterFactory = std::unique_ptr<OutputSink> (*)(const OutputContext& context,
                                                      PrinterDevice* printer);

// The type name of a kind that the save dialog does not offer.
inline constexpr int kNoFileType = -1;

struct OutputKindEntry {
    OutputKind kind;
    // The letter of "/t".
    char letter;
    // The target that "/t" selects together with the kind.
    OutputTarget target;
    // The save dialog's type: the message that names it and the patterns
    // it shows; kNoFileType for a kind that writes no file.
    int typeName;
    const char* patterns;
    // What a file name without any "." gets appended.
    const char* extension;
    WriterFactory makeWriter;

    bool IsFileType() const { return typeName != kNoFileType; }
};

// The table, the file types in the order the save dialog offers them.
std::span<const OutputKindEntry> OutputKinds();

// The entry of kind, or of the "/t" letter; nullptr when there is none.
const OutputKindEntry* FindOutputKind(OutputKind kind);
const OutputKindEntry* FindOutputKindByLetter(QChar letter);

// The kinds that the save dialog offers, in its order.
std::vector<const OutputKindEntry*> FileOutputKinds();

// The writer of context.target.Kind; nullptr for a kind outside the table.
std::unique_ptr<OutputSink> MakeListingWriter(const OutputContext& context, PrinterDevice* printer);

}  // namespace zorvel
