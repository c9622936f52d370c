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

// Gives each view of a page (a folder's table, the tree, the path list)
// buttons that copy its rows, as shown, as CSV or save them as a CSV file,
// by the rules of the program's CSV files. It follows the other scripts of
// its page, which mark their views.
const QString& WebPageCsvScript();

// Puts a text into an element as text only, each part of it between
// slashes that holds right-to-left letters in its own <bdi>, as the page's
// static cells have them, so that a name cannot reorder its neighbours.
// The sort script and the window script each begin with it.
const QString& WebPageIsolateScript();

// The pieces the tree and the path list share: the search's matcher and a
// window of rows that keeps only what is on screen in the page. A page's
// script is this followed by its own, inside one function.
const QString& WebPageWindowScript();

// Draws the tree, from its data block or from its static markup, as a tree
// grid in a window of rows: levels and open folders for assistive
// technology, the keys of a tree grid, "Expand all" and "Collapse all", and a
// search of the whole tree by name, of files, folders or both, whose hits
// go to their place in the tree.
const QString& WebPageTreeScript();

// Searches the tables of every folder of a page by name, of files, folders
// or both, and shows the hits as paths, each of which goes to its row.
const QString& WebPageEverywhereScript();

// Searches the path list, and draws a long one from its data block in a
// window of rows.
const QString& WebPagePathScript();

}  // namespace zorvel
