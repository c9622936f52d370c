// SPDX-License-Identifier: GPL-3.0-or-later
// Web page listings opened in a real browser. A harness page loads the
// listing in a frame and reads it through the DOM: names built to inject
// markup come out as plain text in every format, each format has its own
// layout (tables, an open tree, share bars, a path list), and the sort
// script orders sizes and dates by value. A second test takes pictures of
// every format in light and dark colours and prints a page into a PDF.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

#include "output/headless_browser.h"
#include "output/listing_rig.h"
#include "support/test_files.h"

namespace zorvel::test {

namespace {

// Reads the listing in the frame once it has loaded and writes what it
// found, as JSON, into the harness's own document. With clicks, the heads
// named there are clicked in turn and the order of the rows after each
// click is recorded.
constexpr const char* kInspector = R"JS(
function texts(d, selector) {
  return Array.prototype.map.call(d.querySelectorAll(selector), function (e) {
    return e.textContent.trim();
  });
}
function inspect(d, w, clicks) {
  var r = {};
  r.doctype = d.doctype ? d.doctype.name : '';
  r.lang = d.documentElement.lang;
  r.title = d.title;
  r.h1 = texts(d, 'h1');
  r.h1Shown = Array.prototype.filter.call(d.querySelectorAll('h1'), function (e) {
    return e.offsetWidth > 1;
  }).length;
  r.h2 = texts(d, 'h2');
  r.foreign = d.querySelectorAll('img,svg,iframe,object,embed,a,b,font').length;
  r.styles = d.querySelectorAll('style').length;
  r.scripts = d.scripts.length;
  r.external = d.querySelectorAll('link,[src],[href]').length;
  r.heads = texts(d, 'thead th, .tree .h > span');
  r.rows = texts(d, 'tbody tr > td:first-child, .paths li');
  r.summaries = texts(d, 'tfoot td');
  r.totals = texts(d, '.totals');
  r.free = texts(d, '.free');
  r.grid = gridRows(d);
  r.treegrids = d.querySelectorAll('table[role=treegrid]').length;
  r.shares = Array.prototype.map.call(d.querySelectorAll('.bar > span'), function (e) {
    return e.style.width;
  });
  var number = d.querySelector('td.n, .tree .r .n');
  r.numberAlign = number ? w.getComputedStyle(number).textAlign : '';
  r.numberDigits = number ? w.getComputedStyle(number).fontVariantNumeric : '';
  var head = d.querySelector('thead th, .tree .h');
  r.headPosition = head ? w.getComputedStyle(head).position : '';
  r.pageWidth = d.documentElement.scrollWidth;
  r.sorted = clicks.map(function (column) {
    d.querySelectorAll('thead th button')[column].click();
    return texts(d, 'tbody tr > td:first-child');
  });
  // What assistive technology is told after the clicks: the sort order on
  // column heads only, never on a button.
  r.sortedHeads = Array.prototype.map.call(d.querySelectorAll('[aria-sort]'), function (e) {
    return e.tagName + ' ' + (e.getAttribute('role') || '') + ' ' + e.getAttribute('aria-sort');
  });
  r.headButtons = d.querySelectorAll('thead th > button[type=button]').length;
  return r;
}
// What axe-core finds in the page as loaded, and again after a sort and a
// search where the page has them: each violation with the first of the
// elements it was found on.
function inspectAxe(d, w, axeUrl) {
  return new Promise(function (done) {
    var s = d.createElement('script');
    s.src = axeUrl;
    s.onload = done;
    d.head.appendChild(s);
  }).then(function () {
    function check() {
      return w.axe.run(d, {resultTypes: ['violations']}).then(function (found) {
        return found.violations.map(function (v) {
          return v.id + ' ' + v.impact + ' ' + JSON.stringify(v.nodes[0].target);
        });
      });
    }
    var r = {};
    return check().then(function (before) {
      r.before = before;
      var head = d.querySelector('thead th button');
      if (head) head.click();
      // The tree collapsed, then a folder opened by the keyboard.
      var collapse = d.querySelector('p.tools button[data-open="0"]');
      if (collapse) collapse.click();
      var folder = d.querySelector('tr[aria-expanded]');
      if (folder) {
        folder.focus();
        folder.dispatchEvent(new w.KeyboardEvent('keydown', {key: 'ArrowRight', bubbles: true}));
      }
      return check();
    }).then(function (after) {
      r.after = after;
      var find = d.querySelector('input.find');
      if (find) {
        find.value = 'f';
        find.dispatchEvent(new w.Event('input'));
      }
      return check();
    }).then(function (searched) {
      r.searched = searched;
      return r;
    });
  });
}

// The names a static table still shows after a search for q.
function searchStatic(d, w, q) {
  var find = d.querySelector('input.find');
  find.value = q;
  find.dispatchEvent(new w.Event('input'));
  return {shown: !find.hidden, rows: texts(d, 'tbody tr:not([hidden]) > td:first-child')};
}

// The rows of the tree grid in the DOM: name, level and whether open.
function gridRows(d) {
  return Array.prototype.map.call(d.querySelectorAll('[role=treegrid] tbody tr[data-at]'),
                                  function (tr) {
    return tr.cells[0].textContent.trim() + '|' + tr.getAttribute('aria-level') + '|' +
           (tr.getAttribute('aria-expanded') || '');
  });
}
// The tree's folders after "Collapse all", then after "Expand all".
function inspectTree(d) {
  var r = {}, buttons = d.querySelectorAll('p.tools button');
  r.buttons = texts(d, 'p.tools:not([hidden]) button[data-open]');
  function open() {
    return Array.prototype.map.call(d.querySelectorAll('tr[aria-expanded]'), function (e) {
      return e.getAttribute('aria-expanded') === 'true';
    });
  }
  buttons[1].click();
  r.collapsed = open();
  buttons[0].click();
  r.expanded = open();
  return r;
}
// A tree drawn from data: what is in the DOM, where the keys of a tree
// grid move the focus and what they open and close, and the search of the
// whole tree, whose hit opened with Enter goes to its place in the tree.
function press(d, w, key) {
  d.activeElement.dispatchEvent(
      new w.KeyboardEvent('keydown', {key: key, bubbles: true, cancelable: true}));
  var tr = d.activeElement;
  return tr.tagName === 'TR' ? tr.cells[0].textContent.trim() + '|' +
                                   tr.getAttribute('aria-level') + '|' +
                                   (tr.getAttribute('aria-expanded') || '')
                             : tr.tagName;
}
function inspectDrawnTree(d, w) {
  var r = {}, t = d.querySelector('table[role=treegrid]'), find = d.querySelector('input.find');
  var kinds = d.querySelector('select.kinds');
  r.external = d.querySelectorAll('link,[src],[href]').length;
  r.foreign = d.querySelectorAll('img,svg,iframe,object,embed,a,b,font').length;
  r.toolsShown = !d.querySelector('p.tools').hidden;
  r.rowCount = t.getAttribute('aria-rowcount');
  r.first = gridRows(d);
  r.tabStops = t.querySelectorAll('tr[tabindex="0"]').length;
  t.tBodies[0].querySelector('tr[data-at]').focus();
  r.keys = ['ArrowDown', 'ArrowRight', 'ArrowLeft', 'ArrowLeft', 'ArrowDown', 'ArrowUp',
            'ArrowRight', 'End', 'ArrowLeft', 'Home'].map(function (k) {
    return press(d, w, k);
  });
  function search(q, kind) {
    find.value = q;
    kinds.value = kind;
    find.dispatchEvent(new w.Event('input'));
    return gridRows(d);
  }
  r.byPattern = search('f 000?.bin', '');
  r.patternCount = t.getAttribute('aria-rowcount');
  r.folders = search('', 'd');
  r.filesByPart = search('<SCRIPT', 'f');
  r.foldersByPart = search('<SCRIPT', 'd');
  search('f 4321.bin', '');
  t.tBodies[0].querySelector('tr[data-at]').focus();
  r.goneTo = press(d, w, 'Enter');
  r.findAfter = find.value;
  r.countAfter = t.getAttribute('aria-rowcount');
  return r;
}
// The search of all folders: its hits, files, folders or both, and a hit
// clicked going to its row, in a static table whose own search hid it and
// in a table drawn from data.
function inspectEverywhere(d, w) {
  var r = {}, tools = d.querySelector('p.everywhere'), find = tools.querySelector('input.find');
  var kinds = tools.querySelector('select.kinds'), box = d.querySelector('div.hits');
  function search(q, kind) {
    find.value = q;
    kinds.value = kind;
    find.dispatchEvent(new w.Event('input'));
    return texts(d, 'ul.hits li:not(.gap)');
  }
  function focused() {
    var tr = d.activeElement;
    return tr.tagName === 'TR' ? tr.cells[0].textContent.trim() : tr.tagName;
  }
  r.shown = !tools.hidden;
  r.byPattern = search('f 432?.bin', '');
  r.folders = search('', 'd');
  r.files = search('<SCRIPT', 'f');
  var own = Array.prototype.filter.call(d.querySelectorAll('section'), function (s) {
    return s.querySelector('h2').textContent.indexOf('<svg') >= 0;
  })[0].querySelector('input.find');
  own.value = 'zzz';
  own.dispatchEvent(new w.Event('input'));
  search('a&b*', '');
  d.querySelector('ul.hits button').click();
  r.staticFocus = focused();
  r.ownAfter = own.value;
  search('f 4321.bin', '');
  d.querySelector('ul.hits button').click();
  r.drawnFocus = focused();
  search('', '');
  r.boxHidden = box.hidden;
  return r;
}
// The links of a page as the browser took them, the hidden static tree's
// left out: the address each link goes to and its scheme.
function inspectLinks(d) {
  return {links: Array.prototype.map.call(d.querySelectorAll('main a:not(.tree a)'), function (a) {
    return a.getAttribute('href') + ' ' + a.protocol;
  })};
}
// The CSV of the first view of a page, as loaded and after a search for q,
// and the texts of its buttons.
function inspectCsv(d, w, q) {
  var r = {}, view = d.querySelector('.view'), find = d.querySelector('input.find');
  r.buttons = texts(d, 'p.csv button');
  r.all = view.viewCsv();
  find.value = q;
  find.dispatchEvent(new w.Event('input'));
  r.searched = view.viewCsv();
  return r;
}
// A path list drawn from data: a window of its paths, searched.
function inspectDrawnPaths(d, w) {
  var r = {}, ul = d.querySelector('ul.paths'), find = d.querySelector('input.find');
  var win = ul.parentNode;
  r.findShown = !find.hidden;
  r.drawn = texts(d, 'ul.paths li:not(.gap)').length;
  r.setSize = d.querySelector('ul.paths li:not(.gap)').getAttribute('aria-setsize');
  function search(q) {
    find.value = q;
    find.dispatchEvent(new w.Event('input'));
    return texts(d, 'ul.paths li:not(.gap)');
  }
  r.byPattern = search('f 000?.bin');
  r.byPart = search('SVG');
  search('');
  win.scrollTop = win.scrollHeight;
  win.dispatchEvent(new w.Event('scroll'));
  var drawn = texts(d, 'ul.paths li:not(.gap)');
  r.last = drawn[drawn.length - 1];
  return r;
}
// A folder drawn from data: what is in the DOM, then after sorting,
// searching and scrolling to the end.
function drawnRows(d) {
  return texts(d, 'table.data tbody tr:not(.gap) > td:first-child');
}
function inspectDrawn(d, w) {
  var r = {}, t = d.querySelector('table.data'), find = d.querySelector('input.find');
  var win = t.parentNode;
  r.external = d.querySelectorAll('link,[src],[href]').length;
  r.foreign = d.querySelectorAll('img,svg,iframe,object,embed,a,b,font').length;
  r.findShown = !find.hidden;
  r.findName = find.getAttribute('aria-label');
  r.rowCount = t.getAttribute('aria-rowcount');
  r.first = drawnRows(d);
  r.firstIndex = t.tBodies[0].querySelector('tr:not(.gap)').getAttribute('aria-rowindex');
  var size = d.querySelectorAll('thead th button')[1];
  size.click();
  size.click();
  r.bySizeDown = drawnRows(d).slice(0, 2);
  function search(q) {
    find.value = q;
    find.dispatchEvent(new w.Event('input'));
    return drawnRows(d);
  }
  r.byPart = search('<SCRIPT');
  r.byPattern = search('f 000?.bin');
  r.patternCount = t.getAttribute('aria-rowcount');
  search('');
  win.scrollTop = win.scrollHeight;
  win.dispatchEvent(new w.Event('scroll'));
  var drawn = drawnRows(d);
  r.last = drawn[drawn.length - 1];
  r.sortedHeads = Array.prototype.map.call(d.querySelectorAll('[aria-sort]'), function (e) {
    return e.tagName + ' ' + e.getAttribute('aria-sort');
  });
  return r;
}


// The directory view drawn from data: its first rows with their indent and
// share bars, a sort by total size downwards, a search, and its CSV.
function inspectDrawnDirs(d, w) {
  var r = {}, t = d.querySelector('table.data'), find = d.querySelector('input.find');
  r.rowCount = t.getAttribute('aria-rowcount');
  r.first = drawnRows(d).slice(0, 3);
  var second = t.tBodies[0].querySelectorAll('tr:not(.gap)')[1];
  r.indent = second.cells[0].style.getPropertyValue('--d');
  r.bar = second.querySelector('.bar > span').style.width;
  r.share = second.querySelector('.p').textContent;
  r.drawn = drawnRows(d).length;
  var total = d.querySelectorAll('thead th button')[4];
  total.click();
  total.click();
  r.byTotalDown = drawnRows(d).slice(0, 3);
  find.value = 'dir 000?';
  find.dispatchEvent(new w.Event('input'));
  r.searched = drawnRows(d);
  r.csv = t.viewCsv();
  return r;
}
// The names a drawn view shows after a search for q, each part that a
// <bdi> isolates in brackets: the folder's table, the tree, the path list
// and the hits of the search of all folders; nested counts those with any
// element inside a <bdi>, which only markup from a name could put there.
function marked(e) {
  return Array.prototype.map.call(e.childNodes, function (n) {
    return n.nodeType === 3 ? n.data : n.tagName === 'BDI' ? '[' + n.textContent + ']' : marked(n);
  }).join('');
}
function inspectIsolation(d, w, q) {
  var find = d.querySelector('p.everywhere input.find') || d.querySelector('input.find');
  find.value = q;
  find.dispatchEvent(new w.Event('input'));
  var shown = d.querySelectorAll(d.querySelector('p.everywhere') ? 'p.everywhere + * li button' :
      'table.data tbody tr:not(.gap) > td:first-child,' +
      'table[role=treegrid] tbody tr:not(.gap) > td:first-child, ul.paths li:not(.gap)');
  return {shown: Array.prototype.map.call(shown, marked),
          nested: Array.prototype.filter.call(shown, function (e) {
            return e.querySelector('bdi *');
          }).length};
}
)JS";

// A page that opens listing in a frame and writes the inspection into
// its element "out".
QString HarnessPage(const QString& listing, const QString& call, int width) {
    // The width goes into the first piece before the others are joined on, so percent signs in the
    // listing's encoded URL or in the call are not taken for place markers. The frame stands
    // before the script, which looks it up by its id as soon as it runs. kInspector is pasted in
    // as it stands and so must not contain a closing script tag. Promise.resolve takes a plain
    // object, as inspect returns, or a promise, as inspectAxe returns. If the inspector throws or
    // its promise is rejected, the element "out" stays empty, which Inspect reports.
    return QStringLiteral(
               "<!DOCTYPE html><html><body><pre id=\"out\"></pre>"
               "<iframe id=\"frame\" style=\"width:%1px;height:700px\" src=\"")
               .arg(width) +
           QString::fromUtf8(QUrl::fromLocalFile(listing).toEncoded()) +
           QStringLiteral("\"></iframe><script>") + QString::fromUtf8(kInspector) +
           QStringLiteral(
               "document.getElementById('frame').addEventListener('load', function () {"
               "var w = this.contentWindow;"
               "Promise.resolve(") +
           call +
           QStringLiteral(
               ").then(function (r) {"
               "document.getElementById('out').textContent = JSON.stringify(r);});"
               "});</script></body></html>");
}

// Undoes the escaping that text gets when the browser writes out a DOM. The ampersand comes last:
// a file name with the literal text "&lt;" arrives as "&amp;lt;" and must end as "&lt;". Were the
// ampersand undone first, the same name would end as "<".
QString Unescaped(QString text) {
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&nbsp;"), QString(QChar(0xA0)))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// A value that is no array, such as a key the inspector did not set, gives an empty list, and an
// item that is no string gives an empty string. Keys must therefore be spelled here exactly as
// kInspector writes them.
QStringList Strings(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list.append(item.toString());
    return list;
}

// Works on its own copy, so constants and expected lists can be passed in. Sorting is by plain
// string comparison, which is not the page's order: it is meant for both sides of a comparison
// where only the set of entries counts.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// What the browser found in the page, read through the harness: clicks is
// a list of heads to click for inspect, or the name of another inspector.
std::optional<QJsonObject> Inspect(const HeadlessBrowser& browser, const QString& listing,
                                   const QString& clicks = QStringLiteral("[]"), int width = 1000,
                                   const QStringList& arguments = {}) {
    const TempFolder folder;
    // The call is chosen by the shape of the text. "[1, 1]" becomes inspect(w.document, w, [1,
    // 1]); "searchStatic(w.document, w, 'AB')" has a parenthesis and is used as it is;
    // "inspectTree" becomes inspectTree(w.document, w). The list is tested first. The variable w
    // is the frame's window, which the harness's load handler declares around the call, so a
    // complete call must use that name.
    const QString call = clicks.startsWith(u'[')
                             ? QStringLiteral("inspect(w.document, w, ") + clicks + u')'
                         : clicks.contains(u'(') ? clicks
                                                 : clicks + QStringLiteral("(w.document, w)");
    // The harness is a file like the listing itself, so that the two can be opened together. It
    // lies in a folder of this call's own, which has to exist until DumpDom has read it.
    const QString harness =
        folder.Write(QStringLiteral("harness.html"), HarnessPage(listing, call, width).toUtf8());
    // Chromium gives each local file an origin of its own. Without this switch the harness's
    // script could not reach into the document of the frame, and no inspector would find anything.
    // The caller's arguments follow it.
    const std::optional<QString> dom = browser.DumpDom(
        harness, QStringList{QStringLiteral("--allow-file-access-from-files")} + arguments);
    // No failure is recorded at this point; the callers assert that the result has a value and
    // stop there.
    if (!dom)
        return std::nullopt;
    // The text is taken up to the first closing tag, across line ends. A name that itself contains
    // such a tag does not cut it short: the JSON was set as text, so its "<" stands in the dump as
    // "&lt;". That is also why the match has to be made before Unescaped is applied.
    const QRegularExpression out(QStringLiteral("<pre id=\"out\">(.*?)</pre>"),
                                 QRegularExpression::DotMatchesEverythingOption);
    const QString json = Unescaped(out.match(*dom).captured(1));
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    // An empty "out" element lands here, because empty text is no JSON object. That happens when
    // the frame did not load, when the inspector threw, or when its promise had not settled by the
    // time the DOM was dumped. The start of the dump goes into the message, cut to 2,000
    // characters because the harness contains the whole inspector.
    if (!document.isObject()) {
        ADD_FAILURE() << "the harness found no listing: " << dom->left(2000).toStdString();
        return std::nullopt;
    }
    return document.object();
}

// Serves twice in the phone test: as the width of the harness's frame, which is the width the
// listing lays itself out in, and as the bound the page's scroll width is held to.
constexpr int kPhoneWidth = 390;

// The names below are real file names, and a file name cannot contain a slash, so none of them has
// a closing tag. If one were taken as markup, the inspector would see it: an img or svg element
// adds to the "foreign" count, a script element to "scripts", and a handler that ran would change
// the title.
const QString kAlertName = QStringLiteral("<img src=x onerror=alert(1)>.txt");
const QString kTitleName = QStringLiteral("<img src=x onerror=\"document.title='pwned'\">.txt");
const QString kScriptName = QStringLiteral("<script>document.title='pwned'");
const QString kSvgFolder = QStringLiteral("<svg onload=\"document.title='pwned'\">");
// Several inspectors spell parts of these names themselves: inspectEverywhere searches for "a&b*",
// finds its section by "<svg" and searches for "<SCRIPT", and inspectDrawnPaths searches for
// "SVG". A name changed here has to be changed in kInspector too.
const QString kInnerName = QStringLiteral("a&b.txt");
const QString kUnicodeFolder = QStringLiteral("Ünïcode");
const QString kJapaneseName = QStringLiteral("日本語.txt");
// This name and the folder below it are written right to left. The isolation test expects each in
// a <bdi> of its own, and the accessibility test lists them to have such cells checked as well.
const QString kHebrewName = QStringLiteral("שלום.txt");
const QString kArabicFolder = QStringLiteral("مجلد");
// Unlike a file name, a header may contain slashes and so closing tags. Taken as markup, it would
// end the title early, hide the body, add a second style element and add a b element. The checks
// on the title, the shown h1, the style count and the "foreign" count each notice one of these.
// The %p stands for the listed folder.
const QString kHostileHeader =
    QStringLiteral("</title><style>body{display:none}</style><b>x</b> %p");

// The first cells of the data rows of one format, sorted.
QStringList ExpectedRows(ListFormat format, const QString& root) {
    // The entries of the listed folder itself: three files and two folders. The formats differ in
    // what they add to these or show in their place.
    const QStringList rootEntries = {kAlertName, kTitleName, kScriptName, kSvgFolder,
                                     kUnicodeFolder};
    switch (format) {
        // The two folders are rows here, but the files inside them are not listed.
        case ListFormat::NoSubdirectories:
            return Sorted(rootEntries);
        // One format spreads its rows over a table per folder and the other nests them in one tree
        // grid, but the first cells put together are the same seven names: five of the listed
        // folder and one file in each of the two folders.
        case ListFormat::IncludeSubdirectories:
        case ListFormat::TreeStyle:
            return Sorted(rootEntries + QStringList{kInnerName, kJapaneseName});
        // Only folders are rows, and the listed folder comes as its full path while the others
        // come by name.
        case ListFormat::DirectoryView:
            return Sorted({root, kSvgFolder, kUnicodeFolder});
        // The other cases have returned, so what follows the switch builds the path list alone.
        case ListFormat::FullPathList:
            break;
    }
    // Folders have a line of their own in the path list. The five entries of the listed folder and
    // the two inner files therefore make seven paths.
    QStringList paths;
    for (const QString& name : rootEntries)
        paths.append(root + u'/' + name);
    paths << root + u'/' + kSvgFolder + u'/' + kInnerName
          << root + u'/' + kUnicodeFolder + u'/' + kJapaneseName;
    return Sorted(paths);
}

// Holds no state: each test builds its own tree, rig and page folder, so the formats do not
// influence each other. The parameter is the listing format.
class WebPageBrowserTest : public ::testing::TestWithParam<ListFormat> {};

// The checks that hold for all formats come first, and the switch at the end has those that belong
// to a single layout. The file sizes are chosen for the directory view's shares, so changing one
// of them changes the percentages expected there.
TEST_P(WebPageBrowserTest, HostileNamesStayTextAndEachFormatHasItsLayout) {
    const HeadlessBrowser browser;
    // GTEST_SKIP leaves the test at once, so a machine without the browser reports the test as
    // skipped, not as failed. The other browser tests begin the same way.
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    const ListFormat format = GetParam();

    Tree tree;
    // The three files come to 10 + 20 + 30 = 60 bytes and belong to the listed folder alone. With
    // 1,000 and 3,000 bytes in the two folders, the whole tree holds 4,060.
    tree.File(kAlertName, 10);
    tree.File(kTitleName, 20);
    tree.File(kScriptName, 30);
    tree.File(kSvgFolder + u'/' + kInnerName, 1000);
    tree.File(kUnicodeFolder + u'/' + kJapaneseName, 3000);
    ListingRig rig;
    rig.settings.Path = tree.root();
    rig.settings.Header = kHostileHeader;
    rig.UseFormat(format);
    // The page is written outside the listed tree. Inside it, the page could become a row of a
    // listing that the test compares entry by entry.
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done)
        << rig.failure.toStdString();

    // Called with the default, an empty list of clicks, so the page is read as it loaded, with its
    // rows not yet reordered by the sort script.
    const std::optional<QJsonObject> found = Inspect(browser, page);
    ASSERT_TRUE(found.has_value());
    const QJsonObject& r = *found;

    // A standalone page in the language of the texts; nothing in it came
    // from a name or a setting, and only the sort script runs.
    QString header = kHostileHeader;
    // The title and the heading must show the header with its markup as text and with the folder
    // filled in, so the expected text gets the same replacement.
    header.replace(QStringLiteral("%p"), tree.root());
    EXPECT_EQ(r[u"doctype"].toString(), QStringLiteral("html"));
    EXPECT_EQ(r[u"lang"].toString(), QStringLiteral("en"));
    // This checks two things at once: that the header's closing title tag did not end the title,
    // and that no name's handler or script ran, since each of those would set the title to another
    // text.
    EXPECT_EQ(r[u"title"].toString(), header);
    // The count takes in links as well, so it can be zero only while links to the files are off,
    // as they are by default. A b element could come from the header, an img or svg element from a
    // name.
    EXPECT_EQ(r[u"foreign"].toInt(), 0);
    EXPECT_EQ(r[u"styles"].toInt(), 1);
    // No element has a src or href attribute and there is no link element, so the page asks for no
    // other file and can be moved or sent on its own.
    EXPECT_EQ(r[u"external"].toInt(), 0);
    // Format 1 has a second for the search of all folders.
    EXPECT_EQ(r[u"scripts"].toInt(), format == ListFormat::IncludeSubdirectories ? 2 : 1);
    EXPECT_EQ(Strings(r[u"h1"]), QStringList{header});
    // The path list's heading is for assistive technology alone.
    EXPECT_EQ(r[u"h1Shown"].toInt(), format == ListFormat::FullPathList ? 0 : 1);

    // Both sides are sorted because only the set of rows matters here; the order of rows is the
    // subject of the sort tests.
    EXPECT_EQ(Sorted(Strings(r[u"rows"])), ExpectedRows(format, tree.root()));
    // The path list has no number cells and no heads. The inspector then reports empty strings for
    // these styles, so there is nothing to compare.
    if (format != ListFormat::FullPathList) {
        // These are computed styles, so they show what the browser applied and not just what the
        // style sheet says. Right alignment with digits of equal width lines the numbers up by
        // their places, and sticky heads stay in view while the rows scroll.
        EXPECT_EQ(r[u"numberAlign"].toString(), QStringLiteral("right"));
        EXPECT_EQ(r[u"numberDigits"].toString(), QStringLiteral("tabular-nums"));
        EXPECT_EQ(r[u"headPosition"].toString(), QStringLiteral("sticky"));
    }
    // A line of totals is expected for the three formats that go below the listed folder and show
    // figures. One folder alone has its summary in the table's foot instead.
    const bool withTotals =
        format != ListFormat::NoSubdirectories && format != ListFormat::FullPathList;
    EXPECT_EQ(Strings(r[u"totals"]).size(), withTotals ? 1 : 0);
    // The figures come from the rig's disk and not from the machine's, so the text is the same
    // wherever the test runs.
    EXPECT_EQ(Strings(r[u"free"]), format == ListFormat::FullPathList
                                       ? QStringList()
                                       : QStringList{"1,536 Mb free of 10 Gb."});

    switch (format) {
        case ListFormat::NoSubdirectories:
            EXPECT_EQ(Strings(r[u"summaries"]).size(), 1);
            break;
        case ListFormat::IncludeSubdirectories:
            // One summary for each table: the listed folder, the folder with the markup in its
            // name, and the folder with the accented letters.
            EXPECT_EQ(Strings(r[u"summaries"]).size(), 3);
            EXPECT_TRUE(Strings(r[u"h2"]).contains(QStringLiteral("Directory of ") + tree.root() +
                                                   u'/' + kSvgFolder));
            break;
        case ListFormat::TreeStyle: {
            // A tree grid, each folder open, with its own file inside it
            // one level deeper.
            EXPECT_EQ(r[u"treegrids"].toInt(), 1);
            // The inspector writes a row as name, level and open state with bars between them. An
            // open folder on the first level ends in "|1|true", and a file inside it in "|2|",
            // since a file has no open state.
            const QStringList grid = Strings(r[u"grid"]);
            for (const QString& folder : {kSvgFolder, kUnicodeFolder}) {
                // The position must be asserted before it is used: indexOf gives -1 for a missing
                // row, and the row after that would be the first row of the grid, which would only
                // confuse the message.
                const qsizetype at = grid.indexOf(folder + QStringLiteral("|1|true"));
                ASSERT_GE(at, 0) << grid.join(u'\n').toStdString();
                ASSERT_LT(at + 1, grid.size());
                EXPECT_EQ(grid[at + 1], (folder == kSvgFolder ? kInnerName : kJapaneseName) +
                                            QStringLiteral("|2|"));
            }
            break;
        }
        // The shares are parts of the tree's 4,060 bytes: 1,000 / 4,060 is 24.63 %, shown as 24.6,
        // and 3,000 / 4,060 is 73.89 %, shown as 73.9. The two do not add up to 100 because 60
        // bytes lie in the listed folder itself.
        case ListFormat::DirectoryView:
            // The listed folder holds it all; the two folders hold 1,000
            // and 3,000 of its 4,060 bytes.
            EXPECT_EQ(Strings(r[u"shares"]), (QStringList{"100%", "24.6%", "73.9%"}));
            EXPECT_TRUE(Strings(r[u"heads"]).contains(QStringLiteral("Share")));
            break;
        case ListFormat::FullPathList:
            break;
    }
}

// On a phone's 390 pixels every format fits the width, long names and a
// deep folder included: nothing is cut off or needs sideways scrolling.
TEST_P(WebPageBrowserTest, EveryFormatFitsAPhonesWidth) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    Tree tree;
    const QString longName = QStringLiteral("Pictures from the summer holidays 2024");
    // The file lies below four nested folders, so the tree has four levels of indentation and the
    // path list has a line far longer than 390 pixels.
    tree.File(longName + QStringLiteral("/a sub folder with a long name/b/c/d.bin"), 1'000'000);
    tree.File(longName + QStringLiteral("/e.bin"), 300'000);
    tree.File(QStringLiteral("f.bin"), 10);
    ListingRig rig;
    rig.settings.Path = tree.root();
    // Switches on all four optional columns of the directory view, which makes it as wide as it
    // can get.
    rig.settings.TShow = {true, true, true, true};
    rig.UseFormat(GetParam());
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
    const std::optional<QJsonObject> found =
        Inspect(browser, page, QStringLiteral("[]"), kPhoneWidth);
    ASSERT_TRUE(found.has_value());
    // The scroll width of the document is at least the width of the frame, and grows beyond it
    // when something sticks out on the right. A page that fits therefore reports 390 or a little
    // less, should a scroll bar take some room.
    EXPECT_LE((*found)[u"pageWidth"].toInt(), kPhoneWidth);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, WebPageBrowserTest,
                         ::testing::Values(ListFormat::NoSubdirectories,
                                           ListFormat::IncludeSubdirectories, ListFormat::TreeStyle,
                                           ListFormat::DirectoryView, ListFormat::FullPathList),
                         [](const ::testing::TestParamInfo<ListFormat>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the format's number is used: Format1 is the listing with
                             // subdirectories.
                             return "Format" + std::to_string(static_cast<int>(info.param));
                         });

// axe-core, the accessibility checker, finds nothing to object to in any
// format, in light and dark colours, as loaded, after a sort or a collapse
// and a folder opened by the keyboard, and after a search; pages drawn
// from data included.
class WebPageAxeTest : public ::testing::TestWithParam<ListFormat> {};

// inspectAxe checks the page three times in one load, and the steps build on each other: as loaded
// ("before"), after a click on the first head or a collapse with a folder opened by key ("after"),
// and after a search for "f" ("searched"). A page that lacks one of these controls skips that step
// and is checked all the same.
TEST_P(WebPageAxeTest, NoViolationInLightOrDarkBeforeOrAfterSortingAndSearching) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    // The script's path is compiled in by the build. Both it and the browser must be there, so the
    // test can be skipped for either reason.
    const QString axe = QStringLiteral(ZORVEL_AXE_SCRIPT);
    if (!QFileInfo::exists(axe))
        GTEST_SKIP() << "axe-core is not installed; tools/install-deps.sh test installs it";
    Tree tree;
    tree.File(kScriptName, 30);
    tree.File(kSvgFolder + u'/' + kInnerName, 1000);
    tree.File(kUnicodeFolder + u'/' + kJapaneseName, 3000);
    tree.File(kArabicFolder + u'/' + kHebrewName, 40);
    // Formats 0, 2, 3 and 4 come a second time drawn from data.
    const bool dirs = GetParam() == ListFormat::DirectoryView;
    // The listing with subdirectories is left out of the second round: it is checked here on its
    // static page alone.
    const bool drawn = dirs || GetParam() == ListFormat::NoSubdirectories ||
                       GetParam() == ListFormat::TreeStyle ||
                       GetParam() == ListFormat::FullPathList;
    ListingRig rig;
    rig.settings.Path = tree.root();
    rig.settings.TShow = {true, true, true, true};
    rig.UseFormat(GetParam());
    const TempFolder pages;
    // The first entry is the static page. It has to be written before the loop below fills the
    // folder, because the same tree would afterwards be written as data.
    QStringList listings = {pages.file(QStringLiteral("listing.html"))};
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, listings[0]), RunOutcome::Done);
    if (drawn) {
        // 5,001 entries are one more than a static table holds. The directory view counts folders,
        // not files, so it gets empty folders, while the other formats get files.
        for (int i = 0; i < 5'001; ++i) {
            if (dirs)
                ASSERT_TRUE(QDir().mkpath(tree.root() + QStringLiteral("/d %1").arg(i)));
            else
                tree.File(QStringLiteral("f %1.bin").arg(i), i);
        }
        listings.append(pages.file(QStringLiteral("drawn.html")));
        ASSERT_EQ(rig.Produce(OutputKind::WebPage, listings[1]), RunOutcome::Done);
    }
    // The text contains a parenthesis, so Inspect uses it as a complete call. The path becomes an
    // encoded file URL because inspectAxe sets it as the src of a script element.
    const QString call = QStringLiteral("inspectAxe(w.document, w, '") +
                         QString::fromUtf8(QUrl::fromLocalFile(axe).toEncoded()) +
                         QStringLiteral("')");
    for (const QString& listing : listings) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(
                (QFileInfo(listing).fileName() + (dark ? " dark" : " light")).toStdString());
            // axe-core works asynchronously and runs three times, so the browser must not write
            // out the DOM as soon as the page has loaded. The budget lets virtual time run on
            // until the promise has filled the element "out".
            QStringList arguments = {QStringLiteral("--virtual-time-budget=60000")};
            if (dark)
                arguments.append(QStringLiteral("--force-dark-mode"));
            const std::optional<QJsonObject> found =
                Inspect(browser, listing, call, 1000, arguments);
            ASSERT_TRUE(found.has_value());
            // Each violation is a line with its rule, its impact and the first element concerned.
            // Comparing the joined text with an empty one makes a failure print these lines and
            // not just their number.
            EXPECT_EQ(Strings((*found)[u"before"]).join(u'\n').toStdString(), "");
            EXPECT_EQ(Strings((*found)[u"after"]).join(u'\n').toStdString(), "");
            EXPECT_EQ(Strings((*found)[u"searched"]).join(u'\n').toStdString(), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, WebPageAxeTest,
                         ::testing::Values(ListFormat::NoSubdirectories,
                                           ListFormat::IncludeSubdirectories, ListFormat::TreeStyle,
                                           ListFormat::DirectoryView, ListFormat::FullPathList),
                         [](const ::testing::TestParamInfo<ListFormat>& info) {
                             return "Format" + std::to_string(static_cast<int>(info.param));
                         });

// A static table is searched too: by a pattern, matching whole names, or
// by a part of a name, case ignored either way.
TEST(WebPageSearchTest, AStaticTableKeepsTheRowsThatMatch) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    Tree tree;
    // Each name is there to tell two rules apart: "cab.bin" contains "ab" but does not begin with
    // "a", and "B.txt" has a capital that a search in small letters must still find.
    for (const char* name : {"a.bin", "ab.bin", "B.txt", "cab.bin"})
        tree.File(QString::fromLatin1(name), 1);
    ListingRig rig;
    rig.settings.Path = tree.root();
    rig.UseFormat(ListFormat::NoSubdirectories);
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
    // A query with * or ? must match the whole name: "?.bin" finds "a.bin" but not "ab.bin",
    // although that ends in "b.bin". A query without them may match anywhere: "AB" finds "ab.bin"
    // and "cab.bin". The expected rows stand in the page's own order, with "B.txt" between
    // "ab.bin" and "cab.bin", and are compared without sorting.
    const struct {
        const char* query;
        QStringList rows;
    } cases[] = {
        {"?.bin", {"a.bin"}},
        {"a*", {"a.bin", "ab.bin"}},
        {"AB", {"ab.bin", "cab.bin"}},
        {"b.*", {"B.txt"}},
        {"", {"a.bin", "ab.bin", "B.txt", "cab.bin"}},
    };
    // The page is written once, but each query loads it afresh, so no search starts from rows that
    // an earlier one has hidden.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const std::optional<QJsonObject> found = Inspect(
            browser, page,
            QStringLiteral("searchStatic(w.document, w, '%1')").arg(QLatin1StringView(c.query)));
        ASSERT_TRUE(found.has_value());
        // The static page keeps its search field hidden until the script shows it; without scripts
        // the field could do nothing.
        EXPECT_TRUE((*found)[u"shown"].toBool());
        EXPECT_EQ(Strings((*found)[u"rows"]).join(u' ').toStdString(),
                  c.rows.join(u' ').toStdString());
    }
}

// Folders listed below the deepest open level start closed; the buttons
// close and open them all.
TEST(WebPageTreeTest, ExpandAllAndCollapseAllOpenAndCloseEveryFolder) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    Tree tree;
    // Makes four folders: a, a/b and a/b/c, nested in each other, and e beside them.
    tree.File(QStringLiteral("a/b/c/d.bin"), 1);
    tree.File(QStringLiteral("e/f.bin"), 2);
    ListingRig rig;
    rig.settings.Path = tree.root();
    rig.settings.SubLevel = 1;
    rig.UseFormat(ListFormat::TreeStyle);
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
    const std::optional<QJsonObject> found = Inspect(browser, page, QStringLiteral("inspectTree"));
    ASSERT_TRUE(found.has_value());
    // The order counts, not just the texts: inspectTree clicks the buttons by position, the second
    // to collapse and then the first to expand. It collapses first so that expanding afterwards
    // has folders to open.
    EXPECT_EQ(Strings((*found)[u"buttons"]), (QStringList{"Expand all", "Collapse all"}));
    // The check for an empty list is needed because std::all_of is true for an empty range.
    // Without it, a page with no expandable rows at all would pass both checks.
    const auto all = [](const QJsonValue& value, bool open) {
        const QJsonArray list = value.toArray();
        return !list.isEmpty() &&
               std::all_of(list.begin(), list.end(),
                           [open](const QJsonValue& item) { return item.toBool() == open; });
    };
    EXPECT_TRUE(all((*found)[u"collapsed"], false));
    EXPECT_TRUE(all((*found)[u"expanded"], true));
}

// Sizes in mixed units and dates written day first: as texts they would
// sort otherwise than as values.
TEST(WebPageSortTest, AClickOnAHeadSortsByValueAndASecondClickReverses) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    Tree tree;
    tree.File(QStringLiteral("a.bin"), 3'000'000, 995'198'400);   // 15/07/2001, 2,929 kb
    tree.File(QStringLiteral("b.bin"), 10, 1'549'022'400);        // 01/02/2019, 10 b
    tree.File(QStringLiteral("c.bin"), 5'000, 946'382'400);       // 28/12/1999, 5,000 b
    tree.File(QStringLiteral("D10.bin"), 20'000, 1'273'492'800);  // 10/05/2010, 19 kb
    ListingRig rig;
    rig.settings.Path = tree.root();
    // Selects the day-first form. Written this way and sorted as texts, the dates would come out
    // as 01/02/2019, 10/05/2010, 15/07/2001 and 28/12/1999, which is exactly the reverse of their
    // true order.
    rig.settings.DateFormat = 3;
    rig.UseFormat(ListFormat::NoSubdirectories);
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);

    // Name, Size, Date/Time: each clicked twice.
    const std::optional<QJsonObject> found =
        Inspect(browser, page, QStringLiteral("[1, 1, 2, 2, 0, 0]"));
    ASSERT_TRUE(found.has_value());
    // One list of names for each click, in the order of the clicks. The clicks add up on one
    // loaded page: each sorts what the one before it left.
    const QJsonArray sorted = (*found)[u"sorted"].toArray();
    ASSERT_EQ(sorted.size(), 6);
    // By value this is 10, 5,000, 20,000 and 3,000,000 bytes. As texts, "19 kb" and "2,929 kb"
    // would come before "5,000 b".
    const QStringList bySize = {"b.bin", "c.bin", "D10.bin", "a.bin"};
    const QStringList byDate = {"c.bin", "a.bin", "D10.bin", "b.bin"};
    // "D10.bin" comes last, so names are compared with case ignored; by character codes, the
    // capital D would put it first.
    const QStringList byName = {"a.bin", "b.bin", "c.bin", "D10.bin"};
    // An exact reversal can be expected because no two files share a size, a date or a name. Equal
    // rows could keep their order in both directions, so files added here must differ in all
    // three.
    const auto reversed = [](QStringList list) {
        std::reverse(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(Strings(sorted[0]), bySize);
    EXPECT_EQ(Strings(sorted[1]), reversed(bySize));
    EXPECT_EQ(Strings(sorted[2]), byDate);
    EXPECT_EQ(Strings(sorted[3]), reversed(byDate));
    EXPECT_EQ(Strings(sorted[4]), byName);
    EXPECT_EQ(Strings(sorted[5]), reversed(byName));
    // The inspector joins tag, role and sort order with spaces. A th without a role attribute
    // leaves its place empty, hence the two spaces. There is a single entry although three columns
    // were clicked: the mark has moved to the last one.
    EXPECT_EQ(Strings((*found)[u"sortedHeads"]), QStringList{QStringLiteral("TH  descending")});
    EXPECT_EQ((*found)[u"headButtons"].toInt(), 3);
}

// A static directory view sorts by its counts, sizes and shares as values:
// as texts, 10 would come before 9 and 19 kb before 2,929 kb.
TEST(WebPageSortTest, AStaticDirectoryViewSortsItsNumbersByValue) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    Tree tree;
    tree.File(QStringLiteral("a/1.bin"), 3'000'000);  // 2,929 kb, 1 file
    for (int i = 0; i < 10; ++i)
        tree.File(QStringLiteral("b/%1.bin").arg(i), 1);  // 10 b, 10 files
    // The division is one of integers: 20,000 / 9 is 2,222, and nine such files make 19,998 bytes,
    // which are shown as 19 kb.
    for (int i = 0; i < 9; ++i)
        tree.File(QStringLiteral("c/%1.bin").arg(i), 20'000 / 9);  // 19 kb, 9 files
    ListingRig rig;
    rig.settings.Path = tree.root();
    // With all four columns on there are six heads, the name first and the share last, so the
    // clicks 1, 2 and 5 below mean Files, Size and Share. Leaving out a column would shift these
    // numbers.
    rig.settings.TShow = {true, true, true, true};
    rig.UseFormat(ListFormat::DirectoryView);
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);

    // Files, Size and Share, each clicked once.
    const std::optional<QJsonObject> found = Inspect(browser, page, QStringLiteral("[1, 2, 5]"));
    ASSERT_TRUE(found.has_value());
    const QJsonArray sorted = (*found)[u"sorted"].toArray();
    ASSERT_EQ(sorted.size(), 3);
    const QString root = tree.root();
    // The listed folder has no files directly in it and so counts 0 here; then come 1, 9 and 10.
    // As texts, 10 would stand before 9.
    EXPECT_EQ(Strings(sorted[0]), (QStringList{root, "a", "c", "b"}));
    // The size is again that of a folder's own files: 0 for the listed folder, then 10, 19,998 and
    // 3,000,000 bytes.
    EXPECT_EQ(Strings(sorted[1]), (QStringList{root, "b", "c", "a"}));
    // The share is taken from the totals, so the listed folder, which holds everything, moves from
    // the first place to the last with 100 %.
    EXPECT_EQ(Strings(sorted[2]), (QStringList{"b", "c", "a", root}));
    EXPECT_EQ((*found)[u"headButtons"].toInt(), 6);
    // This loads the page anew, so the search starts from the order of the listing and not from
    // the sorted rows above.
    const std::optional<QJsonObject> searched =
        Inspect(browser, page, QStringLiteral("searchStatic(w.document, w, 'B*')"));
    ASSERT_TRUE(searched.has_value());
    EXPECT_TRUE((*searched)[u"shown"].toBool());
    EXPECT_EQ(Strings((*searched)[u"rows"]), QStringList{"b"});
}

// A folder past the static table's bound comes as data: only a window of
// its rows is in the DOM, and sorting, searching and scrolling work on
// the data, names staying text throughout.
TEST(WebPageLargeFolderTest, ADrawnFolderShowsAWindowAndSortsAndSearchesItsData) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    // One more than a static table holds. The loop below makes one file fewer, which is exactly
    // the bound, and the files that go past it are added after the first page has been checked.
    constexpr int kFiles = 5'001;
    Tree tree;
    // The numbers are padded with zeros to four digits, so the order by name is the order by
    // number, and since file i has i bytes it is the order by size as well. The expected rows
    // below rely on that.
    for (int i = 0; i < kFiles - 1; ++i)
        tree.File(QStringLiteral("f %1.bin").arg(i, 4, 10, QChar(u'0')), i);
    ListingRig rig;
    rig.settings.Path = tree.root();
    rig.UseFormat(ListFormat::NoSubdirectories);
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));

    // 5,000 rows are still a static table, which shows with scripts off.
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
    const QString staticPage = QString::fromUtf8(ReadBytes(page));
    // A page that carries its rows as data has a JSON block of this type, so its absence shows
    // that the table was written as markup.
    EXPECT_FALSE(staticPage.contains(QStringLiteral("application/json")));
    EXPECT_EQ(staticPage.count(QStringLiteral("<tr>")), kFiles + 1);  // 5,000, head, summary

    // Brings the folder to 5,002 files. The second file is far larger than the others, so it must
    // lead when the sizes are sorted downwards.
    tree.File(QStringLiteral("f 5000.bin"), 5'000);
    tree.File(kScriptName, 1'000'000);
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(page)).contains(QStringLiteral("<noscript>")));

    const std::optional<QJsonObject> found = Inspect(browser, page, QStringLiteral("inspectDrawn"));
    ASSERT_TRUE(found.has_value());
    const QJsonObject& r = *found;
    EXPECT_EQ(r[u"external"].toInt(), 0);
    EXPECT_EQ(r[u"foreign"].toInt(), 0);
    EXPECT_TRUE(r[u"findShown"].toBool());
    EXPECT_EQ(r[u"findName"].toString(),
              QStringLiteral("Search this folder (* and ? as in a pattern)"));
    // The table tells assistive technology its full length although few rows are drawn: 5,002
    // files and the row of heads make 5,003.
    EXPECT_EQ(r[u"rowCount"].toString(), QString::number(kFiles + 2));
    const QStringList first = Strings(r[u"first"]);
    // The bounds are loose on purpose, since the number of drawn rows depends on the heights of
    // the window and of a row. They show that something was drawn and that it was far from all
    // 5,002 rows.
    EXPECT_GT(first.size(), 10);
    EXPECT_LT(first.size(), 200);
    EXPECT_EQ(first.front(), kScriptName);
    // These row numbers count from 1 and the heads are row 1, so the first file is row 2.
    EXPECT_EQ(r[u"firstIndex"].toString(), QStringLiteral("2"));
    EXPECT_EQ(Strings(r[u"bySizeDown"]), (QStringList{kScriptName, QStringLiteral("f 5000.bin")}));
    EXPECT_EQ(Strings(r[u"byPart"]), QStringList{kScriptName});
    // The pattern matches "f 0000.bin" to "f 0009.bin". The search keeps the sort by size
    // downwards that was set before it, so the largest of the ten comes first. With the heads, the
    // row count becomes 11.
    const QStringList byPattern = Strings(r[u"byPattern"]);
    ASSERT_EQ(byPattern.size(), 10);
    EXPECT_EQ(byPattern.front(), QStringLiteral("f 0009.bin"));
    EXPECT_EQ(r[u"patternCount"].toString(), QStringLiteral("11"));
    // Read after the search was cleared and the window scrolled to its end. The order is still by
    // size downwards, so the last row is the file of 0 bytes; the rows at the end had to be drawn
    // for it to be found.
    EXPECT_EQ(r[u"last"].toString(), QStringLiteral("f 0000.bin"));
    EXPECT_EQ(Strings(r[u"sortedHeads"]), QStringList{QStringLiteral("TH descending")});
}

// A directory view of more folders than a static table holds is drawn
// from data: a window of its folders, indented, with their share bars,
// sorted by value and searched as the folder tables are.
TEST(WebPageLargeFolderTest, ADrawnDirectoryViewSortsAndSearchesItsFolders) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    constexpr int kFolders = 5'001;
    Tree tree;
    for (int i = 0; i < kFolders; ++i)
        tree.File(QStringLiteral("dir %1/f.bin").arg(i, 4, 10, QChar(u'0')), i);
    ListingRig rig;
    rig.settings.Path = tree.root();
    rig.settings.TShow = {true, true, true, true};
    rig.UseFormat(ListFormat::DirectoryView);
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
    const QString written = QString::fromUtf8(ReadBytes(page));
    EXPECT_TRUE(written.contains(QStringLiteral("<noscript>")));
    // The markup itself has at most two rows, so the folders must be in the data and not in a
    // table that scripts hide.
    EXPECT_LT(written.count(QStringLiteral("<tr>")), 3);

    const std::optional<QJsonObject> found =
        Inspect(browser, page, QStringLiteral("inspectDrawnDirs"));
    ASSERT_TRUE(found.has_value());
    const QJsonObject& r = *found;
    EXPECT_EQ(r[u"rowCount"].toString(), QString::number(kFolders + 2));  // the root, the heads
    // Before any sort, the rows stand in the order of the listing, with the listed folder on top.
    // The second row is the one whose indent, bar and share are read.
    EXPECT_EQ(Strings(r[u"first"]),
              (QStringList{tree.root(), QStringLiteral("dir 0000"), QStringLiteral("dir 0001")}));
    EXPECT_EQ(r[u"indent"].toString(), QStringLiteral("1"));
    // The file in "dir 0000" has 0 bytes, so its share is zero. The bar's width is a style value
    // without decimals here, while the shown text keeps one decimal and has a no-break space
    // before its sign.
    EXPECT_EQ(r[u"bar"].toString(), QStringLiteral("0%"));
    EXPECT_EQ(r[u"share"].toString(), QStringLiteral("0.0\u00a0%"));
    EXPECT_LT(r[u"drawn"].toInt(), 200);
    // The inspector clicks the fifth head, the total size, twice. The listed folder holds the sum
    // of all files and so leads, followed by the folders with the largest files.
    EXPECT_EQ(Strings(r[u"byTotalDown"]),
              (QStringList{tree.root(), QStringLiteral("dir 5000"), QStringLiteral("dir 4999")}));
    // Builds "dir 0009" down to "dir 0000": the search leaves the downward order of the sort in
    // place.
    QStringList searched;
    for (int i = 9; i >= 0; --i)
        searched.append(QStringLiteral("dir 000%1").arg(i));
    EXPECT_EQ(Strings(r[u"searched"]), searched);
    // The text ends in CR LF, which would give an empty last piece; skipping empty parts leaves
    // the heads and the ten folders found, 11 lines.
    const QStringList csv = r[u"csv"].toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 11);
    EXPECT_EQ(csv[0],
              QStringLiteral("\"Directory\",\"Files\",\"Size\",\"T.files\",\"T.size\",\"Share\""));
    // A folder with one file and no subfolder has the same count and size as its totals, so the
    // pairs repeat. The text breaks off after the comma, which leaves the share unchecked.
    EXPECT_TRUE(csv[1].startsWith(QStringLiteral("\"dir 0009\",\"1\",\"9 b\",\"1\",\"9 b\",")))
        << csv[1].toStdString();
}

// A tree of more than the static bound of entries, and the same tree as a
// path list: the page holds them as data and draws a window of them.
void FillLargeTree(const Tree& tree) {
    // Makes 5,005 entries: this file, the folder with the markup in its name and the file in it,
    // the folder "big", and 5,001 files in "big". The tests count on this number, and on "big"
    // being the last entry of the listed folder.
    tree.File(kScriptName, 30);
    tree.File(kSvgFolder + u'/' + kInnerName, 1000);
    for (int i = 0; i <= 5'000; ++i)
        tree.File(QStringLiteral("big/f %1.bin").arg(i, 4, 10, QChar(u'0')), i);
}

// Fills tree as FillLargeTree does and writes its web page in format to
// page; whether the page was written whole.
bool WriteLargeTreePage(const Tree& tree, ListFormat format, const QString& page) {
    // The outcome is returned and not asserted here, because GoogleTest's ASSERT macros can be
    // used only in functions that return nothing. The rig is gone when the function ends; the
    // tests work with the written page alone.
    FillLargeTree(tree);
    ListingRig rig;
    rig.settings.Path = tree.root();
    rig.UseFormat(format);
    return rig.Produce(OutputKind::WebPage, page) == RunOutcome::Done;
}

// The large tree as a tree grid: a window of rows with levels, the keys of
// a tree grid, and the search of the whole tree, files, folders or both,
// whose hit goes to its place in the tree.
TEST(WebPageLargeTreeTest, ATreeGridDrawnFromDataMovesByKeysAndSearchesTheWholeTree) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    const Tree tree;
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));
    ASSERT_TRUE(WriteLargeTreePage(tree, ListFormat::TreeStyle, page));
    const QString markup = QString::fromUtf8(ReadBytes(page));
    EXPECT_TRUE(markup.contains(QStringLiteral("application/json")));
    EXPECT_TRUE(markup.contains(QStringLiteral("<noscript>")));
    EXPECT_FALSE(markup.contains(QStringLiteral("<details")));

    const std::optional<QJsonObject> found =
        Inspect(browser, page, QStringLiteral("inspectDrawnTree"));
    ASSERT_TRUE(found.has_value());
    const QJsonObject& r = *found;
    EXPECT_EQ(r[u"external"].toInt(), 0);
    EXPECT_EQ(r[u"foreign"].toInt(), 0);
    EXPECT_TRUE(r[u"toolsShown"].toBool());
    // The entries of FillLargeTree; the row count adds one for the heads.
    constexpr int kEntries = 5'005;
    EXPECT_EQ(r[u"rowCount"].toString(), QString::number(kEntries + 1));
    const QStringList first = Strings(r[u"first"]);
    EXPECT_GT(first.size(), 10);
    EXPECT_LT(first.size(), 200);
    EXPECT_EQ(first.front(), kScriptName + QStringLiteral("|1|"));
    // A single row takes part in moving by Tab, and the arrow keys move within the grid. Otherwise
    // a keyboard user would have to step through every drawn row to leave it.
    EXPECT_EQ(r[u"tabStops"].toInt(), 1);
    const QString svg = kSvgFolder + QStringLiteral("|1|");
    // From the first row, Down goes to the folder, Right into it, Left back to it, and Left again
    // closes it. Down then skips the hidden file and reaches "big"; Up returns. Right opens the
    // closed folder without moving. End goes to the last of the 5,001 files, Left from there to
    // its folder "big", thousands of rows up, and Home to the first row. The last two need rows
    // that were not drawn before the key was pressed.
    EXPECT_EQ(Strings(r[u"keys"]).join(u'\n').toStdString(),
              QStringList({svg + QStringLiteral("true"), kInnerName + QStringLiteral("|2|"),
                           svg + QStringLiteral("true"), svg + QStringLiteral("false"),
                           QStringLiteral("big|1|true"), svg + QStringLiteral("false"),
                           svg + QStringLiteral("true"), QStringLiteral("f 5000.bin|2|"),
                           QStringLiteral("big|1|true"), kScriptName + QStringLiteral("|1|")})
                  .join(u'\n')
                  .toStdString());
    // Hits form a flat list: each is written with its path below the listed folder, stands on
    // level 1 and has no open state, whatever its depth in the tree.
    const QStringList byPattern = Strings(r[u"byPattern"]);
    ASSERT_EQ(byPattern.size(), 10);
    EXPECT_EQ(byPattern.front(), QStringLiteral("big/f 0000.bin|1|"));
    EXPECT_EQ(r[u"patternCount"].toString(), QStringLiteral("11"));
    // The query is empty and the kind is folders, so all folders are hits. They have no open state
    // here, unlike their rows in the tree.
    EXPECT_EQ(Sorted(Strings(r[u"folders"])),
              Sorted({QStringLiteral("big|1|"), kSvgFolder + QStringLiteral("|1|")}));
    EXPECT_EQ(Strings(r[u"filesByPart"]), QStringList{kScriptName + QStringLiteral("|1|")});
    EXPECT_EQ(Strings(r[u"foldersByPart"]), QStringList());
    // Enter on the hit ends the search: the focus is on the file's own row on level 2, the search
    // field is empty and the grid counts all entries again.
    EXPECT_EQ(r[u"goneTo"].toString(), QStringLiteral("f 4321.bin|2|"));
    EXPECT_EQ(r[u"findAfter"].toString(), QString());
    EXPECT_EQ(r[u"countAfter"].toString(), QString::number(kEntries + 1));
}

TEST(WebPageLargeTreeTest, TheSearchOfAllFoldersGoesToTheRowOfAHit) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    const Tree tree;
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));
    ASSERT_TRUE(WriteLargeTreePage(tree, ListFormat::IncludeSubdirectories, page));
    const std::optional<QJsonObject> found =
        Inspect(browser, page, QStringLiteral("inspectEverywhere"));
    ASSERT_TRUE(found.has_value());
    const QJsonObject& r = *found;
    const QString root = tree.root();
    EXPECT_TRUE(r[u"shown"].toBool());
    const QStringList byPattern = Strings(r[u"byPattern"]);
    ASSERT_EQ(byPattern.size(), 10);
    // Hits of this search carry the full path, since they can come from any of the page's tables.
    EXPECT_EQ(byPattern.front(), root + QStringLiteral("/big/f 4320.bin"));
    EXPECT_EQ(Sorted(Strings(r[u"folders"])),
              Sorted({root + QStringLiteral("/big"), root + u'/' + kSvgFolder}));
    EXPECT_EQ(Strings(r[u"files"]), QStringList{root + u'/' + kScriptName});
    // Before the click, the inspector typed "zzz" into that folder's own search, which matches
    // nothing and hid the row. The click must clear that search, as the next line checks, because
    // a hidden row cannot take the focus.
    EXPECT_EQ(r[u"staticFocus"].toString(), kInnerName);
    EXPECT_EQ(r[u"ownAfter"].toString(), QString());
    // This row belongs to the table drawn from data and lies more than 4,000 rows from its top, so
    // the click must have the row drawn before it can be focused.
    EXPECT_EQ(r[u"drawnFocus"].toString(), QStringLiteral("f 4321.bin"));
    // The inspector has by then emptied both the text and the kind, and with no search there is no
    // list of hits to show.
    EXPECT_TRUE(r[u"boxHidden"].toBool());
}

// Names with right-to-left letters in the rows a page draws from its data,
// beside Latin ones: each such name, and each such folder of a path, sits
// in its own <bdi> as in the static cells, and a Latin name has none.
TEST(WebPageLargeTreeTest, DrawnRowsAndHitsIsolateRightToLeftNames) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    Tree tree;
    // These files only push the listing past the static bound. They end in .bin, so the queries
    // for .txt leave them out.
    for (int i = 0; i <= 5'000; ++i)
        tree.File(QStringLiteral("f %1.bin").arg(i, 4, 10, QChar(u'0')), i);
    tree.File(kHebrewName, 1);
    tree.File(QStringLiteral("latin.txt"), 2);
    tree.File(kArabicFolder + QStringLiteral("/x.txt"), 3);
    const QString root = tree.root();
    // The inspector puts brackets around what a <bdi> isolates, so the expected texts use them as
    // well. Slashes and Latin names stand outside the brackets.
    const QString folder = u'[' + kArabicFolder + u']';
    struct Case {
        ListFormat format;
        QString query;
        QStringList shown;
    };
    // The expected rows follow the reach of each format: the first lists one folder and cannot
    // find the file inside the Arabic one, while the others can. The tree's hits are paths below
    // the listed folder; the other two show full paths.
    const Case cases[] = {
        {ListFormat::NoSubdirectories,
         QStringLiteral("*.txt"),
         {u'[' + kHebrewName + u']', QStringLiteral("latin.txt")}},
        {ListFormat::IncludeSubdirectories,
         QStringLiteral("*.txt"),
         {root + u'/' + u'[' + kHebrewName + u']', root + QStringLiteral("/latin.txt"),
          root + u'/' + folder + QStringLiteral("/x.txt")}},
        {ListFormat::TreeStyle, QStringLiteral("x.txt"), {folder + QStringLiteral("/x.txt")}},
        {ListFormat::FullPathList,
         QStringLiteral(".txt"),
         {root + u'/' + u'[' + kHebrewName + u']', root + QStringLiteral("/latin.txt"),
          root + u'/' + folder + QStringLiteral("/x.txt")}},
    };
    ListingRig rig;
    rig.settings.Path = tree.root();
    const TempFolder pages;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        rig.UseFormat(c.format);
        const QString page = pages.file(QStringLiteral("listing.html"));
        ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
        // Makes sure that the drawn rows are what is tested: a page that had stayed static would
        // have its names isolated when it was written, not by its script.
        ASSERT_TRUE(
            QString::fromUtf8(ReadBytes(page)).contains(QStringLiteral("application/json")));
        const std::optional<QJsonObject> found = Inspect(
            browser, page, QStringLiteral("inspectIsolation(w.document, w, '") + c.query + "')");
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(Sorted(Strings((*found)[u"shown"])).join(u'\n').toStdString(),
                  Sorted(c.shown).join(u'\n').toStdString());
        // A <bdi> must contain text alone. An element inside one could come only from a name that
        // had been taken as markup.
        EXPECT_EQ((*found)[u"nested"].toInt(), 0);
    }
}

// Links to the files, in each of their forms and in the formats that show
// names, as the browser follows them: every name percent-encoded from its
// bytes, so that none gives a link its own scheme or breaks out of it.
TEST(WebPageLinksTest, EveryFormOfLinkIsEncodedFromTheNamesBytes) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    Tree tree;
    tree.File(QStringLiteral("javascript:alert(1)"), 1);
    tree.File(QStringLiteral("a b#?.txt"), 2);
    tree.File(kScriptName, 3);
    // The byte 0xFF does not occur in UTF-8, so no QString spells this name. It is put together as
    // bytes and handed to open directly, so that it reaches the disk unchanged.
    const QByteArray invalid = QFile::encodeName(tree.root()) + "/x\xff";
    const int fd = open(invalid.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(close(fd), 0);
    // The names' bytes in percent form, sorted as the files above are not. The colon becomes %3A,
    // so the text before it cannot be read as a scheme; # and ? become %23 and %3F, so the name is
    // not cut off there; and the odd byte stays %FF and does not become the code of a replacement
    // character.
    const QStringList encoded = {QStringLiteral("%3Cscript%3Edocument.title%3D%27pwned%27"),
                                 QStringLiteral("a%20b%23%3F.txt"),
                                 QStringLiteral("javascript%3Aalert%281%29"),
                                 QStringLiteral("x%FF")};
    const TempFolder pages;
    // Relative links start from the folder of the page, so the page must be written into this
    // folder for the prefix to hold.
    const QString toRoot = QDir(pages.path()).relativeFilePath(tree.root());
    // The slash is exempt from the encoding because it separates the folders of the path; all else
    // that is special in a URL is encoded.
    const QByteArray rootUrl = QFile::encodeName(tree.root()).toPercentEncoding("/");
    // Each form has the prefix its links start with and the scheme the browser makes of them. A
    // relative link has no scheme of its own and takes that of the page, which is a local file.
    // For the third form the base is set without a slash at its end, and the expected prefix shows
    // that one is put in.
    const struct {
        int links;
        QString prefix;
        QString scheme;
    } forms[] = {
        {1, toRoot + u'/', QStringLiteral("file:")},
        {2, QStringLiteral("file://") + QString::fromLatin1(rootUrl) + u'/',
         QStringLiteral("file:")},
        {3, QStringLiteral("https://example.org/files/"), QStringLiteral("https:")},
    };
    for (const auto& form : forms) {
        for (const ListFormat format :
             {ListFormat::NoSubdirectories, ListFormat::TreeStyle, ListFormat::FullPathList}) {
            SCOPED_TRACE(QStringLiteral("links %1, format %2")
                             .arg(form.links)
                             .arg(static_cast<int>(format))
                             .toStdString());
            ListingRig rig;
            rig.settings.Path = tree.root();
            rig.settings.WebLinks = form.links;
            // Set for all three forms, though the expected prefixes of the first two do not
            // contain it: the base must have no effect there.
            rig.settings.WebLinkBase = QStringLiteral("https://example.org/files");
            rig.UseFormat(format);
            const QString page = pages.file(QStringLiteral("listing.html"));
            ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
            // The inspector gives the href as it is written and, after a space, the scheme of the
            // address the browser resolved it to. The expected lines are put together the same
            // way.
            const std::optional<QJsonObject> found =
                Inspect(browser, page, QStringLiteral("inspectLinks"));
            ASSERT_TRUE(found.has_value());
            QStringList expected;
            for (const QString& name : encoded)
                expected.append(form.prefix + name + u' ' + form.scheme);
            EXPECT_EQ(Sorted(Strings((*found)[u"links"])).join(u'\n').toStdString(),
                      Sorted(expected).join(u'\n').toStdString());
        }
    }
}

// A base address whose scheme fetches nothing, or none at all, gives no
// links; so does the default.
TEST(WebPageLinksTest, NoLinksByDefaultOrBelowAnAddressThatIsNoPlace) {
    // This test reads the written text and needs no browser, so it also runs where Chromium is
    // missing.
    Tree tree;
    tree.File(QStringLiteral("a.txt"), 1);
    const TempFolder pages;
    for (const QString& base :
         {QStringLiteral("javascript:alert(1)//"), QStringLiteral("data:text/html,x"),
          QStringLiteral("no address"), QString()}) {
        // With 0 there must be no links whatever the base is; with 3, which builds links from the
        // base, the base itself has to be turned down.
        for (const int links : {0, 3}) {
            SCOPED_TRACE((base + u' ' + QString::number(links)).toStdString());
            ListingRig rig;
            rig.settings.Path = tree.root();
            rig.settings.WebLinks = links;
            rig.settings.WebLinkBase = base;
            rig.UseFormat(ListFormat::NoSubdirectories);
            const QString page = pages.file(QStringLiteral("listing.html"));
            ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
            // The space after the letter keeps other tags that begin with an a from matching.
            EXPECT_FALSE(QString::fromUtf8(ReadBytes(page)).contains(QStringLiteral("<a ")));
        }
    }
}

// The rows of a CSV text after its head, if any, sorted, each line ended by
// CR LF.
QStringList CsvRows(const QString& csv, bool withHead) {
    // Checked before the split, because skipping empty parts would hide a missing line end. It is
    // a soft check, so the rows are still returned and compared.
    EXPECT_TRUE(csv.endsWith(QStringLiteral("\r\n")));
    QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (withHead && !lines.isEmpty())
        lines.removeFirst();
    return Sorted(lines);
}

// A view copied as CSV keeps to the rules of the CSV files: every field
// quoted, quotes doubled, a field a spreadsheet would take for a formula
// led by a quote; only the rows the view shows, in every format with views.
TEST(WebPageCsvTest, AViewCopiedAsCsvIsInertAndHoldsTheRowsShown) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    Tree tree;
    const QStringList names = {QStringLiteral("=1+2"),     QStringLiteral("@SUM(1)"),
                               QStringLiteral("+1"),       QStringLiteral("-1"),
                               QStringLiteral("<script>"), QStringLiteral("a\"b")};
    for (const QString& name : names)
        tree.File(name, 1);
    // One field for each name, in the same order as the list above, since the loop below pairs
    // them by index. A name that starts like a formula gets a single quote in front, and the quote
    // inside a"b is doubled.
    const QStringList fields = {QStringLiteral("\"'=1+2\""),    QStringLiteral("\"'@SUM(1)\""),
                                QStringLiteral("\"'+1\""),      QStringLiteral("\"'-1\""),
                                QStringLiteral("\"<script>\""), QStringLiteral("\"a\"\"b\"")};
    const TempFolder pages;
    const struct {
        ListFormat format;
        QString prefix;
    } cases[] = {
        {ListFormat::NoSubdirectories, QString()},
        {ListFormat::TreeStyle, QString()},
        {ListFormat::FullPathList, tree.root() + u'/'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        ListingRig rig;
        rig.settings.Path = tree.root();
        // With the name as the only column, each CSV line is one field and can be compared whole.
        rig.settings.FShow = {true, false, false, false, false};
        rig.UseFormat(c.format);
        const QString page = pages.file(QStringLiteral("listing.html"));
        ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
        const std::optional<QJsonObject> found =
            Inspect(browser, page, QStringLiteral("inspectCsv(w.document, w, 'SUM')"));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(Strings((*found)[u"buttons"]),
                  (QStringList{"Copy this view as CSV", "Save this view as CSV"}));
        // In the path list a field begins with the folder's path, so no name stands at its start
        // and none needs a leading quote: "=1+2" appears there after a slash, as it is. Quotes
        // inside a name are doubled there too.
        QStringList all;
        for (qsizetype i = 0; i < names.size(); ++i) {
            QString quoted = names[i];
            quoted.replace(u'"', QStringLiteral("\"\""));
            all.append(c.prefix.isEmpty() ? fields[i] : u'"' + c.prefix + quoted + u'"');
        }
        const QString csv = (*found)[u"all"].toString();
        // The path list has no heads.
        const bool withHead = c.format != ListFormat::FullPathList;
        EXPECT_EQ(CsvRows(csv, withHead).join(u'\n').toStdString(),
                  Sorted(all).join(u'\n').toStdString());
        if (c.prefix.isEmpty()) {
            EXPECT_TRUE(csv.startsWith(QStringLiteral("\"Name\"\r\n")));
        }
        // Of the six names only "@SUM(1)" contains the text searched for, so one row is left after
        // the head.
        EXPECT_EQ(CsvRows((*found)[u"searched"].toString(), withHead).size(), 1);
    }
}

// The cells of a CSV file as LibreOffice Calc reads it, each [kind, value,
// number format], with the import options a person picks for UTF-8 text
// with quoted fields kept as text. Calc keeps its profile in a home folder
// of its own.
std::optional<QByteArray> Output(const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& environment) {
    // Runs one tool to its end and returns what it printed. The arguments go to it as a list,
    // without a shell, so paths need no quoting. A tool that cannot be started, crashes, takes too
    // long or ends with an exit code other than 0 gives no value and records a failure with its
    // error output.
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    constexpr int kToolTimeoutMs = 120'000;
    // The exit code says something only after a normal exit, so the checks stand in this order.
    // waitForFinished is also false for a tool that did not start.
    if (!tool.waitForFinished(kToolTimeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << tool.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return tool.readAllStandardOutput();
}

std::optional<QJsonArray> CellsInCalc(const QString& soffice, const QString& csv,
                                      const QString& folder) {
    // The language is fixed so that the machine's own does not decide how numbers and dates are
    // read. LC_ALL has to go because it would take precedence over LANG.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LC_ALL"));
    if (!Output(
            soffice,
            {QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76,1,,0,true,true"),
             QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"),
             folder, csv},
            environment))
        return std::nullopt;
    // The converter keeps the file's base name and changes the ending, so "view.csv" becomes
    // "view.xlsx" in the same folder.
    const QString sheet =
        folder + u'/' + QFileInfo(csv).completeBaseName() + QStringLiteral(".xlsx");
    // A script reads the converted sheet and prints its cells as JSON. It runs in the ordinary
    // environment, since the separate home is meant for LibreOffice.
    const std::optional<QByteArray> cells =
        Output(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(ZORVEL_DATA_LISTING_READER), QStringLiteral("xlsx"), sheet},
               QProcessEnvironment::systemEnvironment());
    if (!cells)
        return std::nullopt;
    // Output that is no JSON array gives an empty array here, which the caller notices when it
    // compares the number of rows.
    return QJsonDocument::fromJson(*cells).array();
}

// A view saved as CSV and opened in Calc: every name is a text cell that
// shows the name as the page does, a formula start led by its quote, and
// nothing becomes a number, a date, a truth value or a formula.
TEST(WebPageCsvTest, AViewSavedAsCsvOpensInCalcWithItsNamesAsText) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed; tools/install-deps.sh installs it";
    // The names without a leading quote are ones a spreadsheet likes to convert: as numbers, "007"
    // would lose its zeros and "1e5" would become 100000. The last name has a character that
    // reverses the writing direction, and the page shows a question mark in its place.
    const struct {
        QString name, shown;
    } cases[] = {
        {QStringLiteral("=1+2"), QStringLiteral("'=1+2")},
        {QStringLiteral("=HYPERLINK(CHAR(104)&B3)"), QStringLiteral("'=HYPERLINK(CHAR(104)&B3)")},
        {QStringLiteral("@SUM(1)"), QStringLiteral("'@SUM(1)")},
        {QStringLiteral("+1"), QStringLiteral("'+1")},
        {QStringLiteral("-1"), QStringLiteral("'-1")},
        {QStringLiteral("007"), QStringLiteral("007")},
        {QStringLiteral("1e5"), QStringLiteral("1e5")},
        {QStringLiteral("2020-01-02"), QStringLiteral("2020-01-02")},
        {QStringLiteral("TRUE"), QStringLiteral("TRUE")},
        {QStringLiteral("12:30"), QStringLiteral("12:30")},
        {QStringLiteral("<script>"), QStringLiteral("<script>")},
        {QStringLiteral("a\"b"), QStringLiteral("a\"b")},
        {QStringLiteral("evil\u202etxt.exe"), QStringLiteral("evil?txt.exe")},
    };
    Tree tree;
    for (const auto& c : cases)
        tree.File(c.name, 1);
    ListingRig rig;
    rig.settings.Path = tree.root();
    // Leaves the name and the size, so each row has two cells, and the indexes 0 and 1 below mean
    // these.
    rig.settings.FShow = {true, false, true, false, false};
    rig.UseFormat(ListFormat::NoSubdirectories);
    const TempFolder out;
    const QString page = out.file(QStringLiteral("listing.html"));
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
    const std::optional<QJsonObject> found =
        Inspect(browser, page, QStringLiteral("inspectCsv(w.document, w, '')"));
    ASSERT_TRUE(found.has_value());
    // The folder then holds the page, the CSV file, the converted sheet and LibreOffice's profile,
    // and all of it goes with this test.
    const QString csv = out.Write(QStringLiteral("view.csv"), (*found)[u"all"].toString().toUtf8());
    const std::optional<QJsonArray> sheet = CellsInCalc(soffice, csv, out.path());
    ASSERT_TRUE(sheet.has_value());
    ASSERT_EQ(sheet->size(), std::size(cases) + 1);  // and the heads
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Rows are found by the value of their first cell, because the page has an order of its
        // own. A name that Calc had turned into a number would not come as this string, so its row
        // would not be found and the assertion below would fail.
        const auto row = std::find_if(sheet->begin(), sheet->end(), [&c](const QJsonValue& cells) {
            return cells.toArray()[0].toArray()[1].toString() == c.shown;
        });
        ASSERT_NE(row, sheet->end());
        const QJsonArray cells = row->toArray();
        EXPECT_EQ(cells[0].toArray()[0].toString(), QStringLiteral("text"));
        // The size as the page shows it, with its unit, is text too.
        EXPECT_EQ(cells[1].toArray()[0].toString(), QStringLiteral("text"));
    }
}

TEST(WebPageLargeTreeTest, APathListDrawnFromDataShowsAWindowAndSearchesItsPaths) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    const Tree tree;
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));
    ASSERT_TRUE(WriteLargeTreePage(tree, ListFormat::FullPathList, page));
    const std::optional<QJsonObject> found =
        Inspect(browser, page, QStringLiteral("inspectDrawnPaths"));
    ASSERT_TRUE(found.has_value());
    const QJsonObject& r = *found;
    EXPECT_TRUE(r[u"findShown"].toBool());
    EXPECT_GT(r[u"drawn"].toInt(), 10);
    EXPECT_LT(r[u"drawn"].toInt(), 200);
    // All 5,005 entries are counted, though few are drawn. A list has no heads, so nothing is
    // added as in the tables.
    EXPECT_EQ(r[u"setSize"].toString(), QStringLiteral("5005"));
    const QStringList byPattern = Strings(r[u"byPattern"]);
    ASSERT_EQ(byPattern.size(), 10);
    EXPECT_EQ(byPattern.front(), tree.root() + QStringLiteral("/big/f 0000.bin"));
    // The search looks at the whole path: the folder matches by its own name, and the file in it
    // because the folder's name is part of its path.
    EXPECT_EQ(Strings(r[u"byPart"]).join(u'\n').toStdString(),
              (tree.root() + u'/' + kSvgFolder + u'\n' + tree.root() + u'/' + kSvgFolder + u'/' +
               kInnerName)
                  .toStdString());
    // Read after the search was cleared and the list scrolled to its end, so the last paths must
    // have been drawn from the data by then.
    EXPECT_EQ(r[u"last"].toString(), tree.root() + QStringLiteral("/big/f 5000.bin"));
}

}  // namespace

}  // namespace zorvel::test
