// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbers of the messages in the language files' Messages section, named
// after their English text. The numbers are the keys of those files: they
// never change, and a new message takes a number no file uses yet.
// Where a window sets a run of captions in order, the run is given by its
// first message ("kMsgFirst...") and the code adds the offset.

namespace zorvel {

// Main window captions, in the order the window sets them from kMsgFirstMainCaption.
inline constexpr int kMsgDirectoryLabel = 0;     // "Directory :"
inline constexpr int kMsgFilterLabel = 1;        // "Filter:"
inline constexpr int kMsgOutputFormatLabel = 2;  // "Output format:"
inline constexpr int kMsgOutputToLabel = 3;      // "Output to:"
inline constexpr int kMsgBrowse = 4;             // "&Browse", also in the options dialog
inline constexpr int kMsgFilter = 5;             // "&Filter"
inline constexpr int kMsgFormat = 6;             // "Fo&rmat"
inline constexpr int kMsgPrinter = 7;            // "&Printer", also in the options dialog
inline constexpr int kMsgFile = 8;               // "F&ile"
inline constexpr int kMsgScreen = 9;             // "&Screen"
inline constexpr int kMsgLoadFilters = 10;       // "&Load filters"
inline constexpr int kMsgSaveFilters = 11;       // "S&ave filters"
inline constexpr int kMsgOptions = 12;           // "Op&tions"
inline constexpr int kMsgOK = 13;                // "OK", in every dialog
inline constexpr int kMsgClose = 14;             // "&Close"
inline constexpr int kMsgHelp = 15;              // "&Help", in every dialog
inline constexpr int kMsgFirstMainCaption = kMsgDirectoryLabel;
inline constexpr int kMainCaptionCount = kMsgHelp - kMsgFirstMainCaption + 1;

// File dialogs: the file types offered.
inline constexpr int kMsgFilterType = 16;    // "Zorvel filter"
inline constexpr int kMsgAllFilesType = 17;  // "All files"
inline constexpr int kMsgTextType = 18;      // "Text file"
inline constexpr int kMsgTabTextType = 19;   // "Text - tab delimited"
inline constexpr int kMsgHtmlType = 20;      // "HTML file"

// Command-line errors.
inline constexpr int kMsgBadKind = 21;           // "The /t switch must be followed by p ..."
inline constexpr int kMsgCommandLineError = 22;  // "Error in the command line:"
inline constexpr int kMsgUsage = 23;             // "Usage: zorvel [folder] ..."

// The names of the listing formats, in the order of ListFormat from kMsgFirstFormatName.
inline constexpr int kMsgNoSubdirectoriesFormat = 24;  // "Normal - no subdirectories"
inline constexpr int kMsgSubdirectoriesFormat = 25;    // "Normal - subdirectories"
inline constexpr int kMsgTreeStyleFormat = 26;         // "Tree-style"
inline constexpr int kMsgDirectoryViewFormat = 27;     // "Directory view"
inline constexpr int kMsgFullPathListFormat = 28;      // "Full-path list", also the format dialog's
inline constexpr int kMsgFirstFormatName = kMsgNoSubdirectoriesFormat;

// Columns dialog; the file-view column names are also the listings' column
// heads and the filter dialog's sort keys.
inline constexpr int kMsgMaxLevel = 29;          // "Max. subdirectory &level:"
inline constexpr int kMsgZeroMeansAll = 30;      // "(0 = all)"
inline constexpr int kMsgFileView = 31;          // "File view"
inline constexpr int kMsgNameHead = 32;          // "Name"
inline constexpr int kMsgShortNameHead = 33;     // "MS-DOS Name"
inline constexpr int kMsgSizeColumn = 34;        // "&Size"
inline constexpr int kMsgDateHead = 35;          // "Date/Time"
inline constexpr int kMsgAttributesColumn = 36;  // "&Attributes"
inline constexpr int kMsgDirectoryView = 37;     // "Directory view"
inline constexpr int kMsgFilesColumn = 38;       // "&Files"
inline constexpr int kMsgDirSizeColumn = 39;     // "S&ize"
inline constexpr int kMsgTotalFilesColumn = 40;  // "&Total files"
inline constexpr int kMsgTotalSizeColumn = 41;   // "Total si&ze"
inline constexpr int kMsgCancel = 42;            // "Cancel", in every dialog

// Filter dialog.
inline constexpr int kMsgNameFilter = 43;        // "&Name:"
inline constexpr int kMsgSizeFilter = 44;        // "Si&ze:"
inline constexpr int kMsgAtLeast = 45;           // "At least"
inline constexpr int kMsgAtMost = 46;            // "At most"
inline constexpr int kMsgSizeFilterUnit = 47;    // "kb", the unit of the size filter
inline constexpr int kMsgDateFilter = 48;        // "&Date"
inline constexpr int kMsgBetween = 49;           // "Between"
inline constexpr int kMsgAnd = 50;               // "and"
inline constexpr int kMsgAttributesFilter = 51;  // "&Attributes"
inline constexpr int kMsgAttrSet = 52;           // "Y"
inline constexpr int kMsgAttrEither = 53;        // "?"
inline constexpr int kMsgAttrClear = 54;         // "N"
inline constexpr int kMsgArchive = 55;           // "Archive"
inline constexpr int kMsgReadOnly = 56;          // "Read-Only"
inline constexpr int kMsgHidden = 57;            // "Hidden"
inline constexpr int kMsgSystem = 58;            // "System"
inline constexpr int kMsgDirectoryAttr = 59;     // "Directory"
inline constexpr int kMsgOrderBy = 60;           // "&Order by"
inline constexpr int kMsgExtension = 61;         // "Extension"
inline constexpr int kMsgAscending = 62;         // "A -> Z"
inline constexpr int kMsgDescending = 63;        // "Z -> A"

// Folder browser.
inline constexpr int kMsgChooseFolder = 64;  // "Choose the directory to list:"

// Output format dialog.
inline constexpr int kMsgNoSubdirectories = 65;       // "No subdirectories"
inline constexpr int kMsgIncludeSubdirectories = 66;  // "Include subdirectories"
inline constexpr int kMsgTreeStyle = 67;              // "Tree-style"
inline constexpr int kMsgColumns = 68;                // "Columns"

// Options dialog: the tabs, in order from kMsgFirstOptionsTab.
inline constexpr int kMsgGeneralTab = 69;       // "General"
inline constexpr int kMsgPrinterTab = 70;       // "Printer"
inline constexpr int kMsgHeaderFooterTab = 71;  // "Header/Footer"
inline constexpr int kMsgLanguageTab = 72;      // "Language"
inline constexpr int kMsgFirstOptionsTab = kMsgGeneralTab;

// Options dialog: General page.
inline constexpr int kMsgViewer = 73;             // "&Viewer"
inline constexpr int kMsgWidth = 74;              // "&Width"
inline constexpr int kMsgChars = 75;              // "chars."
inline constexpr int kMsgHeight = 76;             // "&Height"
inline constexpr int kMsgLines = 77;              // "lines"
inline constexpr int kMsgDateFormat = 78;         // "&Date format :"
inline constexpr int kMsgMarginsUnit = 79;        // "Margins unit"
inline constexpr int kMsgInches = 80;             // "&Inches"
inline constexpr int kMsgMillimeter = 81;         // "&Millimeter"
inline constexpr int kMsgExitAfterPrinting = 82;  // "E&xit after printing"
inline constexpr int kMsgFilesFirst = 83;         // "&Files before dirs"

// Options dialog: Printer page; the margins left, right, top, bottom from kMsgFirstMargin.
inline constexpr int kMsgLeftMargin = 84;    // "&Left"
inline constexpr int kMsgRightMargin = 85;   // "&Right"
inline constexpr int kMsgTopMargin = 86;     // "&Top"
inline constexpr int kMsgBottomMargin = 87;  // "&Bottom"
inline constexpr int kMsgFirstMargin = kMsgLeftMargin;
inline constexpr int kMsgOrientation = 88;  // "Ori&entation"
inline constexpr int kMsgCopies = 89;       // "&Copies"

// Options dialog: Header/Footer page; the legend of the codes from kMsgFirstMacro.
inline constexpr int kMsgChooseFont = 90;       // "Choose Fo&nt"
inline constexpr int kMsgMacroDirectory = 91;   // "Directory"
inline constexpr int kMsgMacroNameFilter = 92;  // "Name filter (e.g. *.txt)"
inline constexpr int kMsgMacroFilter = 93;      // "Complete filter (*.*, <1 kb)"
inline constexpr int kMsgMacroDate = 94;        // "Date"
inline constexpr int kMsgMacroTime = 95;        // "Time"
inline constexpr int kMsgMacroPageNumber = 96;  // "Page number"
inline constexpr int kMsgFirstMacro = kMsgMacroDirectory;
inline constexpr int kMsgHeader = 97;  // "H&eader :"
inline constexpr int kMsgFooter = 98;  // "&Footer :"
inline constexpr int kMsgPoints = 99;  // "pt"

// Options dialog: messages and margin units.
inline constexpr int kMsgNoPrinter = 100;        // "No printer is installed."
inline constexpr int kMsgMarginsTooSmall = 101;  // "Some margins are smaller than ..."
inline constexpr int kMsgRaiseMargins = 102;     // "Do you want to raise them ...?"
inline constexpr int kMsgUnitInch = 103;         // "inch"
inline constexpr int kMsgUnitMm = 104;           // "mm"

// Printer settings dialog.
inline constexpr int kMsgQuality = 105;     // "&Quality"
inline constexpr int kMsgPaperBin = 106;    // "Paper &Bin"
inline constexpr int kMsgDuplex = 107;      // "Duplex"
inline constexpr int kMsgSimplex = 108;     // "&Simplex"
inline constexpr int kMsgHorizontal = 109;  // "&Horizontal"
inline constexpr int kMsgVertical = 110;    // "&Vertical"

// Progress window.
inline constexpr int kMsgScanning = 111;        // "Scanning..."
inline constexpr int kMsgCancelQuestion = 112;  // "Do you want to cancel the listing?"

// Listings: summary, totals and free-space lines.
inline constexpr int kMsgOneFile = 113;          // "file"
inline constexpr int kMsgManyFiles = 114;        // "files"
inline constexpr int kMsgIn = 115;               // "in"
inline constexpr int kMsgOneDirectory = 116;     // "directory"
inline constexpr int kMsgManyDirectories = 117;  // "directories"
inline constexpr int kMsgFreeOf = 118;           // "free of"

// Listings: directory-view column heads.
inline constexpr int kMsgDirectoryHead = 120;   // "Directory"
inline constexpr int kMsgFilesHead = 121;       // "Files"
inline constexpr int kMsgDirSizeHead = 122;     // "Size"
inline constexpr int kMsgTotalFilesHead = 123;  // "T.files"
inline constexpr int kMsgTotalSizeHead = 124;   // "T.size"

// Listings: file-view heads, folder heading, folder marker and the size
// units from kMsgFirstSizeUnit.
inline constexpr int kMsgAttrHead = 125;       // "Attr."
inline constexpr int kMsgFolderHeading = 126;  // "Directory of"
inline constexpr int kMsgFolderMarker = 127;   // "<DIR>"
inline constexpr int kMsgBytesUnit = 128;      // "b"
inline constexpr int kMsgKbUnit = 129;         // "kb"
inline constexpr int kMsgMbUnit = 130;         // "Mb"
inline constexpr int kMsgGbUnit = 131;         // "Gb"
inline constexpr int kMsgFirstSizeUnit = kMsgBytesUnit;

// Options dialog: Language page.
inline constexpr int kMsgLanguageLabel = 133;  // "Language:"

// Listings: head of the file-view Size column.
inline constexpr int kMsgSizeHead = 134;  // "Size"

// Options dialog: General page.
inline constexpr int kMsgCapitalize = 135;  // "&Capitalize names written in one case"

// Run messages.
inline constexpr int kMsgCannotWrite = 136;       // "The listing could not be written to"
inline constexpr int kMsgNoWindowToAsk = 137;     // "There is no window to ask for ..."
inline constexpr int kMsgFilterUnreadable = 138;  // "The filter file could not be read:"
inline constexpr int kMsgNoSuchFolder = 139;      // "The folder to list is not an existing ..."
inline constexpr int kMsgCancelled = 140;         // "The listing was cancelled."

// Printing.
inline constexpr int kMsgSpoolerUnreachable = 141;  // "The printing system (CUPS) cannot ..."
inline constexpr int kMsgJobRefused = 142;          // "The printer did not accept the listing:"

// Help window, filter-file saving, start without a display.
inline constexpr int kMsgContents = 146;        // "Contents"
inline constexpr int kMsgIndex = 147;           // "Index"
inline constexpr int kMsgFilterNotSaved = 148;  // "The filter file could not be saved:"
inline constexpr int kMsgHelpMissing = 149;     // "The help file could not be opened:"
inline constexpr int kMsgNoDisplay = 150;       // "There is no display to show ..."

// Dialogs: values that cannot be stored.
inline constexpr int kMsgSizeNotWhole = 151;     // "Type the size as a whole number of kb."
inline constexpr int kMsgLevelNotWhole = 152;    // "Type the maximum subdirectory level ..."
inline constexpr int kMsgMarginNotNumber = 153;  // "Type each margin as a number."
inline constexpr int kMsgWidthTooSmall = 154;    // "The width leaves too little room ..."
inline constexpr int kMsgWidthTooLarge = 156;    // "The width is more than a line can hold. ..."

// Print preview: the main window's button and the preview window.
inline constexpr int kMsgPreview = 180;            // "Pre&view"
inline constexpr int kMsgPrintPages = 181;         // "&Print"
inline constexpr int kMsgSaveAsPdf = 182;          // "&Save as PDF"
inline constexpr int kMsgPreviousPage = 183;       // "Pre&vious page"
inline constexpr int kMsgNextPage = 184;           // "&Next page"
inline constexpr int kMsgFitWidth = 185;           // "Fit width"
inline constexpr int kMsgFitPage = 186;            // "Fit page"
inline constexpr int kMsgPdfType = 187;            // "PDF document", the save dialog's type
inline constexpr int kMsgPreviewUnreadable = 188;  // "The preview pages could not be read:"

// Listings for spreadsheets and scripts: the save dialog's types and the
// heads of the CSV columns.
inline constexpr int kMsgCsvType = 190;            // "CSV spreadsheet"
inline constexpr int kMsgJsonType = 191;           // "JSON data"
inline constexpr int kMsgCsvForExcelType = 620;    // "CSV for Excel"
inline constexpr int kMsgXlsxType = 645;           // "Excel workbook"
inline constexpr int kMsgXlsxSheetName = 646;      // "Listing", a worksheet's name
inline constexpr int kMsgXlsxTextsCut = 647;       // "Texts longer than a workbook cell ..."
inline constexpr int kMsgCsvNameHead = 192;        // "Name"
inline constexpr int kMsgCsvShortNameHead = 193;   // "Short name"
inline constexpr int kMsgCsvSizeHead = 194;        // "Size (bytes)"
inline constexpr int kMsgCsvModifiedHead = 195;    // "Modified"
inline constexpr int kMsgCsvAttributesHead = 196;  // "Attributes"
inline constexpr int kMsgCsvPathHead = 197;        // "Path"
inline constexpr int kMsgCsvTypeHead = 198;        // "Type"
inline constexpr int kMsgCsvFilesHead = 199;       // "Files"
inline constexpr int kMsgCsvBytesHead = 200;       // "Bytes"
inline constexpr int kMsgCsvTotalFilesHead = 201;  // "Total files"
inline constexpr int kMsgCsvTotalBytesHead = 202;  // "Total bytes"
inline constexpr int kMsgCsvLevelHead = 203;       // "Level"
inline constexpr int kMsgCsvOffsetHead = 204;      // "UTC offset"

// The web page kind: the page's language tag, its file type, the head of the
// directory view's share column and the hint of a sortable column head.
inline constexpr int kMsgPageLanguage = 210;  // "en"
inline constexpr int kMsgWebPageType = 211;   // "Web page"
inline constexpr int kMsgShareHead = 212;     // "Share"
inline constexpr int kMsgSortHint = 213;      // "Sort by this column"
// A large folder of the web page, drawn by its script.
inline constexpr int kMsgScriptsNeeded = 621;  // "This folder holds too many entries..."
inline constexpr int kMsgFolderSearch = 622;   // "Search this folder (* and ? ...)"
inline constexpr int kMsgExpandAll = 623;      // "Expand all"
inline constexpr int kMsgCollapseAll = 624;    // "Collapse all"
inline constexpr int kMsgPrintedWindow = 641;  // "Printed, this page shows only the rows..."
// The web page's search of the whole tree or path list, and its choice of
// the entries to show.
inline constexpr int kMsgTreeSearch = 625;        // "Search the whole tree (* and ? ...)"
inline constexpr int kMsgPathSearch = 626;        // "Search the paths (* and ? ...)"
inline constexpr int kMsgEntriesShown = 627;      // "Entries to show"
inline constexpr int kMsgFilesAndFolders = 628;   // "Files and folders"
inline constexpr int kMsgFilesOnly = 629;         // "Files only"
inline constexpr int kMsgFoldersOnly = 630;       // "Folders only"
inline constexpr int kMsgSearchEverywhere = 634;  // "Search all folders (* and ? ...)"
// The Format dialog's choice of links to the files in web pages.
inline constexpr int kMsgWebLinks = 635;        // "Links to the files in web pages:"
inline constexpr int kMsgWebLinksNone = 636;    // "No links"
inline constexpr int kMsgWebLinksPage = 637;    // "Relative to the page"
inline constexpr int kMsgWebLinksFile = 638;    // "file:// addresses"
inline constexpr int kMsgWebLinksBase = 639;    // "Below a web address"
inline constexpr int kMsgWebLinkAddress = 640;  // "Web address of the listed folder"
// The web page's copy of the rows shown, as CSV.
inline constexpr int kMsgCopyViewCsv = 631;  // "Copy this view as CSV"
inline constexpr int kMsgViewCopied = 632;   // "The rows shown were copied as CSV."
inline constexpr int kMsgSaveViewCsv = 633;  // "Save this view as CSV"

// Output files and settings files that are not what they seem.
inline constexpr int kMsgForeignLink = 220;         // "it is a link another user put in ..."
inline constexpr int kMsgNotRegularFile = 221;      // "it is not a regular file"
inline constexpr int kMsgSettingsNotRegular = 222;  // "The settings file is not a regular ..."

// Options dialog: Language page.
inline constexpr int kMsgLanguageAtNextStart = 225;  // "The new language takes effect ..."

// File dialogs: what each is for.
inline constexpr int kMsgSaveListingAs = 226;     // "Save listing as"
inline constexpr int kMsgLoadFilterFile = 227;    // "Load filter file"
inline constexpr int kMsgSaveFilterFile = 228;    // "Save filter file"
inline constexpr int kMsgChooseViewer = 229;      // "Choose the viewer program"
inline constexpr int kMsgViewerNotStarted = 230;  // "The viewer could not be started; ..."
// Options dialog: the viewer's file dialog type that lists programs only.
inline constexpr int kMsgProgramsType = 231;  // "Programs"
// The viewer of a Screen listing: checked before the listing is made, and
// watched for a failure right after its start.
inline constexpr int kMsgViewerNotFound = 245;     // "The viewer program was not found; ..."
inline constexpr int kMsgViewerNotAProgram = 246;  // "The viewer is no program that can run; ..."
inline constexpr int kMsgViewerFailed = 247;       // "The viewer ended at once with a failure; ..."
inline constexpr int kMsgViewerExitStatus = 248;   // "exit status"
inline constexpr int kMsgViewerSignal = 249;       // "ended by signal"
// Walk limits: folders that could not be read, descriptors, memory.
inline constexpr int kMsgUnreadableFolders = 235;      // "These folders could not be read; ..."
inline constexpr int kMsgOneUnreadableFolder = 236;    // "folder could not be read; ..."
inline constexpr int kMsgManyUnreadableFolders = 237;  // "folders could not be read; ..."
inline constexpr int kMsgNoDescriptors = 238;          // "Too few file descriptors are left ..."
inline constexpr int kMsgOutOfMemory = 239;            // "There is not enough memory ..."
// Filter-file values that cannot be read: "KEY=VALUE; used instead: DEFAULT".
inline constexpr int kMsgUnreadableValue = 240;   // "A value in the filter file cannot be ..."
inline constexpr int kMsgValueUsedInstead = 241;  // "used instead:"
// Paper, page continuation, spooler timeouts (the PDF document kind's type
// is the preview's kMsgPdfType).
inline constexpr int kMsgContinued = 161;        // "(continued)"
inline constexpr int kMsgSpoolerTimedOut = 162;  // "The printing system (CUPS) did not answer ..."
inline constexpr int kMsgOutputFileNotUsed = 163;  // "The output file (/o) is not used when ..."
inline constexpr int kMsgPaperSize = 164;          // "&Paper size:"
inline constexpr int kMsgMacroPageCount = 165;     // "Number of pages"
// Printed pages: the columns that did not fit the paper at the chosen size.
inline constexpr int kMsgColumnsLeftOut = 360;  // "Left out to fit the paper:"
inline constexpr int kMsgPrinterPaused = 361;   // "The printer %1 is paused: ..."
inline constexpr int kMsgMarginsMoved = 362;    // "Margins moved inside the printable area: ..."

// A run that fails keeps nothing of its listing: the reasons it may end so.
inline constexpr int kMsgEndedBySignal = 320;  // "The run was ended by a signal, ..."
// The output file must be a file, a FIFO or a character device.
inline constexpr int kMsgCannotTakeListing = 321;  // "it is neither a regular file nor ..."
// A page layout that leaves no room for one line of the listing.
inline constexpr int kMsgNoRoomOnPage = 322;  // "The margins and the font size leave ..."
// A display that is named but cannot be reached: no main window.
inline constexpr int kMsgDisplayUnreachable = 323;  // "The display cannot be reached, ..."
// So few file descriptors left at the start that the program cannot begin.
inline constexpr int kMsgNoDescriptorsToStart = 324;  // "Too few file descriptors are left ..."
// What screen readers are told of controls that show no text of their own.
inline constexpr int kMsgAttrMustBeSet = 400;    // "must be set"
inline constexpr int kMsgAttrMayBeEither = 401;  // "may be either"
inline constexpr int kMsgAttrMustBeClear = 402;  // "must be clear"
inline constexpr int kMsgPageView = 403;         // "Page view"
inline constexpr int kMsgPageBox = 404;          // "Page"
inline constexpr int kMsgZoomOut = 405;          // "Zoom out"
inline constexpr int kMsgZoomIn = 406;           // "Zoom in"
inline constexpr int kMsgZoomList = 407;         // "Zoom"
inline constexpr int kMsgFormatSample = 408;     // "Sample of the format"
inline constexpr int kMsgProgressBar = 409;      // "Progress"
inline constexpr int kMsgSearchIndex = 410;      // "Search the index"
inline constexpr int kMsgHelpText = 411;         // "Help text"
inline constexpr int kMsgPortrait = 412;         // "Portrait"
inline constexpr int kMsgLandscape = 413;        // "Landscape"

// A printer run from the window: the question before it, what it says
// once the printer has taken the job.
inline constexpr int kMsgConfirmPrint = 420;  // "Print the listing on the printer %1?"
inline constexpr int kMsgConfirmPages = 421;  // "Pages:"
inline constexpr int kMsgPrintButton = 422;   // "&Print"
inline constexpr int kMsgJobTaken = 423;      // "The printer %1 took the listing as job %2."
inline constexpr int kMsgJobTakenNoId = 424;  // "The printer %1 took the listing."

// Nothing fails without a word: a file that is no filter file, values that
// gave way to their defaults, a command-line folder that is not there.
inline constexpr int kMsgNotAFilterFile = 430;        // "This file is no filter file ..."
inline constexpr int kMsgUnreadableValuesList = 431;  // "These values of the filter file ..."
inline constexpr int kMsgFolderNotThere = 432;        // "The folder given on the command line ..."

// Window titles ("Zorvel - " and the text) and the printer dialog's lists.
inline constexpr int kMsgFilterTitle = 440;          // "Filter"
inline constexpr int kMsgFormatTitle = 441;          // "Output Format"
inline constexpr int kMsgPrinterTitle = 442;         // "Select printer"
inline constexpr int kMsgOptionsTitle = 443;         // "Options"
inline constexpr int kMsgColumnsTitle = 444;         // "Columns"
inline constexpr int kMsgPreviewTitle = 445;         // "Preview"
inline constexpr int kMsgHelpTitle = 446;            // "Help"
inline constexpr int kMsgProgressTitle = 447;        // "Printing"
inline constexpr int kMsgFirstQuality = 448;         // "Draft", "Low", "Medium", "High"
inline constexpr int kMsgFirstPaperBin = 452;        // "Upper", "Lower", "Middle", "Manual"
inline constexpr int kMsgPrinterDefaultPaper = 456;  // "Printer default"

// The catalogue of kept listings.
inline constexpr int kMsgCatalogueUnusable = 660;     // "The catalogue cannot be used:"
inline constexpr int kMsgNoKeptListing = 661;         // "The catalogue keeps no listing ..."
inline constexpr int kMsgListingNotKept = 662;        // "The listing was made, but it ..."
inline constexpr int kMsgKeepInCatalogue = 663;       // "Keep this listing in the catalogue"
inline constexpr int kMsgCatalogueButton = 664;       // "Catalogue..."
inline constexpr int kMsgCatalogueSetting = 665;      // "Catalogue:"
inline constexpr int kMsgCatalogueSettingTip = 666;   // "Empty for the default file; ..."
inline constexpr int kMsgCatalogueTitle = 667;        // "Catalogue"
inline constexpr int kMsgKeptListings = 668;          // "Kept listings:"
inline constexpr int kMsgVolumeColumn = 669;          // "Volume"
inline constexpr int kMsgListingColumn = 670;         // "Listing"
inline constexpr int kMsgEntriesColumn = 671;         // "Entries"
inline constexpr int kMsgNoteColumn = 672;            // "Note"
inline constexpr int kMsgNoteCaption = 673;           // "Note:"
inline constexpr int kMsgSaveNote = 674;              // "Save note"
inline constexpr int kMsgDeleteListing = 675;         // "Delete listing"
inline constexpr int kMsgShowListing = 676;           // "Show listing"
inline constexpr int kMsgNamesToFind = 677;           // "Names to find:"
inline constexpr int kMsgSearch = 678;                // "Search"
inline constexpr int kMsgFoundEntries = 679;          // "Found entries:"
inline constexpr int kMsgPathColumn = 680;            // "Path"
inline constexpr int kMsgHitSizeColumn = 681;         // "Size"
inline constexpr int kMsgDateColumn = 682;            // "Date"
inline constexpr int kMsgCloseWindow = 683;           // "Close"
inline constexpr int kMsgConfirmDeleteListing = 684;  // "Delete the kept listing %1 of %2 ..."
inline constexpr int kMsgEntriesFound = 685;          // "Entries found: %1"
inline constexpr int kMsgSearchUsesFilter = 686;      // "The search uses the size and date ..."
inline constexpr int kMsgCataloguePassword = 687;  // "The catalogue setting holds a password ..."
inline constexpr int kMsgAddFolder = 480;          // "Add folder..."
inline constexpr int kMsgChooseFolderToAdd = 481;  // "Choose a directory to add to the listing:"

// Which folders a walk leaves out or does not enter (Filter dialog).
inline constexpr int kMsgSkipFolders = 460;          // "Leave out folders:"
inline constexpr int kMsgSkipFoldersExample = 461;   // "for example @eaDir, .snapshot, ..."
inline constexpr int kMsgSkipFilteredFolders = 462;  // "Leave out the contents of folders ..."
inline constexpr int kMsgOneFileSystem = 463;        // "Stay on the listed folder's file system"
inline constexpr int kMsgSkipSystemFolders = 464;    // "Skip system folders (/proc, /sys)"
inline constexpr int kMsgWithoutFolders = 465;       // "without folders", in %g

// The more columns of the file view: the listings' heads (and the CSV
// heads, with Mode and Type differs), the Columns dialog's frame and boxes.
inline constexpr int kMsgOwnerHead = 500;          // "Owner"
inline constexpr int kMsgGroupHead = 501;          // "Group"
inline constexpr int kMsgPermissionsHead = 502;    // "Permissions"
inline constexpr int kMsgModeHead = 503;           // "Mode"
inline constexpr int kMsgCreatedHead = 504;        // "Created"
inline constexpr int kMsgAccessedHead = 505;       // "Accessed"
inline constexpr int kMsgChangedHead = 506;        // "Status changed"
inline constexpr int kMsgLinkTargetHead = 507;     // "Link target"
inline constexpr int kMsgContentTypeHead = 508;    // "Content type"
inline constexpr int kMsgTypeDiffersHead = 509;    // "Type differs"
inline constexpr int kMsgMoreColumns = 510;        // "More columns"
inline constexpr int kMsgOwnerColumn = 511;        // "&Owner"
inline constexpr int kMsgGroupColumn = 512;        // "&Group"
inline constexpr int kMsgPermissionsColumn = 513;  // "&Permissions"
inline constexpr int kMsgCreatedColumn = 514;      // "&Created"
inline constexpr int kMsgAccessedColumn = 515;     // "Acc&essed"
inline constexpr int kMsgChangedColumn = 516;      // "Stat&us changed"
inline constexpr int kMsgLinkTargetColumn = 517;   // "Lin&k target"
inline constexpr int kMsgContentTypeColumn = 518;  // "Content t&ype"

// Checksums: files that could not be hashed, the progress of the hashing,
// the column headings and the Columns dialog's choice of kind.
inline constexpr int kMsgUnhashedFiles = 540;      // "These files could not be read; ..."
inline constexpr int kMsgOneUnhashedFile = 541;    // "file could not be read; ..."
inline constexpr int kMsgManyUnhashedFiles = 542;  // "files could not be read; ..."
inline constexpr int kMsgHashedOf = 543;           // "Checksums: %1 of %2"
inline constexpr int kMsgHashRate = 544;           // "%1 per second"
inline constexpr int kMsgHashTimeLeft = 545;       // "%1 left"
inline constexpr int kMsgChecksumHeading = 546;    // "Checksum"
inline constexpr int kMsgDuplicateHeading = 547;   // "Duplicate"
inline constexpr int kMsgChecksumKindLabel = 548;  // "Checksum kind:" (its letter is picked)

}  // namespace zorvel
