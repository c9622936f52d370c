// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed parts of a web page listing: its style sheet and its small
// scripts. Both go into the page itself, so that it needs nothing else.

#include <QString>

namespace zorvel {

// Colours for light and dark, the print sheet, the narrow-screen layout,
// and the look of the tables, the tree, the share bars and the path list.
const QString& WebPageStyle();

// Lets a click on a column head of a sortable table sort its rows; the page
// is complete without it. Each head gets a button (the head itself keeps
// aria-sort, which a button may not carry), and the rows are reordered
// with their body out of the page, so that a large table is laid out once.
const QString& WebPageSortScript();

// Shows the tree's "Expand all" and "Collapse all" buttons and opens or
// closes every folder of their tree at a click.
const QString& WebPageTreeScript();

}  // namespace zorvel
