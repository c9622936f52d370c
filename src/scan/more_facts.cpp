// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/more_facts.h"

namespace zorvel {

// Turns the chosen columns into the reads a run needs. Flags are only ever set, so order and
// repeats change nothing, and an empty list wants nothing.
MoreFactsWanted FactsFor(const std::vector<MoreColumn>& columns) {
    MoreFactsWanted wanted;
    for (const MoreColumn column : columns) {
        switch (column) {
            case MoreColumn::Owner:
            case MoreColumn::Group:
            case MoreColumn::Permissions:
            case MoreColumn::Created:
            case MoreColumn::Accessed:
            case MoreColumn::Changed:
                wanted.status = true;
                break;
            case MoreColumn::Link:
                wanted.linkTarget = true;
                break;
            case MoreColumn::Type:
                wanted.contentType = true;
                break;
            // A checksum sets no flag, so on its own it leaves Any() false.
            case MoreColumn::Checksum:
                break;
        }
    }
    return wanted;
}

}  // namespace zorvel
