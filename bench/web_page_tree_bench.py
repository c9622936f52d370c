#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times the web page of a whole tree of N files in headless Chromium, as a
tree (format 2) and as a path list (format 4): the real program writes the
pages, a harness page opens each in a frame and records how long the frame
took until its first rows were drawn (its load event), then, for the tree,
searches the whole tree by a pattern and by a part of a name, shows folders
only, collapses and expands every folder, and moves down a row with the
keyboard; for the path list, searches by a pattern. Each step is timed until
the rows are drawn and laid out. The same harness opens the page `tree -H`
writes of the same tree, when tree is installed, for its load time. Times
are printed in milliseconds, the medians of the rounds last.

Usage: web_page_tree_bench.py ZORVEL [--files N] [--per-folder M] [--rounds R]
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HARNESS = """<!DOCTYPE html><html><body><pre id="out"></pre>
<iframe id="frame" style="width:1000px;height:700px" src="%s"></iframe>
<script>
document.getElementById('frame').addEventListener('load', function () {
  var w = this.contentWindow, d = w.document, times = [w.performance.now()];
  var find = d.querySelector('input.find'), kinds = d.querySelector('select.kinds');
  function timed(act) {
    var start = performance.now();
    act();
    d.body.offsetHeight;  // the layout the new rows need
    times.push(performance.now() - start);
  }
  function search(q, kind) {
    if (kinds) kinds.value = kind;
    find.value = q;
    find.dispatchEvent(new w.Event('input'));
  }
  if (kinds) {
    timed(function () { search('file 0001*', ''); });
    timed(function () { search('99', ''); });
    timed(function () { search('', 'd'); });
    timed(function () { search('', ''); });
    timed(function () { d.querySelector('button[data-open="0"]').click(); });
    timed(function () { d.querySelector('button[data-open="1"]').click(); });
    d.querySelector('tr[data-at]').focus();
    timed(function () {
      d.activeElement.dispatchEvent(new w.KeyboardEvent('keydown', {key: 'End', bubbles: true}));
    });
  } else if (find) {
    timed(function () { search('file 0001*', ''); });
  }
  document.getElementById('out').textContent = JSON.stringify(times);
});
</script></body></html>"""
TREE_LABELS = ["load", "pattern", "part", "folders", "all again", "collapse all", "expand all",
               "End"]
OTHER_LABELS = ["load", "pattern"]


def make_tree(root, files, per_folder):
    for i in range(files):
        folder = os.path.join(root, "folder %04d" % (i // per_folder))
        if i % per_folder == 0:
            os.mkdir(folder)
        with open(os.path.join(folder, "file %07d.txt" % i), "wb") as f:
            f.truncate((i * 7919) % 100000)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zorvel")
    parser.add_argument("--files", type=int, default=100000)
    parser.add_argument("--per-folder", type=int, default=1000)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web_page_tree_bench-")
    try:
        tree = os.path.join(work, "tree")
        os.mkdir(tree)
        make_tree(tree, args.files, args.per_folder)
        pages = {}
        for name, listing_format in (("zorvel tree", 2), ("zorvel paths", 4)):
            page = name.replace(" ", "-") + ".html"
            with open(os.path.join(work, "list.zvf"), "w") as f:
                f.write("[Zorvel 3.5]\nFormat=%d\n" % listing_format)
            subprocess.run([args.zorvel, "/f", os.path.join(work, "list.zvf"), "/d", tree,
                            "/t", "w", "/o", os.path.join(work, page), "/g"], check=True)
            pages[name] = page
        if shutil.which("tree"):
            subprocess.run(["tree", "-H", ".", "-o", os.path.join(work, "tree.html"), tree],
                           check=True)
            pages["tree -H"] = "tree.html"
        for name, page in pages.items():
            with open(os.path.join(work, page + ".harness.html"), "w") as f:
                f.write(HARNESS % page)
        browser = [shutil.which("chromium"), "--headless", "--disable-gpu", "--no-first-run",
                   "--allow-file-access-from-files", "--virtual-time-budget=600000"]
        if os.geteuid() == 0:
            browser.append("--no-sandbox")
        rounds = {name: [] for name in pages}
        for _ in range(args.rounds):
            # The pages take turns in each round, so that the machine's
            # load falls on all alike.
            for name, page in pages.items():
                profile = tempfile.mkdtemp(dir=work)
                harness = os.path.join(work, page + ".harness.html")
                dom = subprocess.run(browser + ["--user-data-dir=" + profile, "--dump-dom",
                                                "file://" + harness],
                                     check=True, capture_output=True, text=True).stdout
                times = json.loads(re.search(r'<pre id="out">(.*?)</pre>', dom, re.S).group(1))
                rounds[name].append(times)
                labels = TREE_LABELS if name == "zorvel tree" else OTHER_LABELS
                print("%s: %s" % (name, ", ".join(
                    "%s %.0f ms" % (labels[i], t) for i, t in enumerate(times))))
        for name, runs in rounds.items():
            labels = TREE_LABELS if name == "zorvel tree" else OTHER_LABELS
            medians = [statistics.median(r[i] for r in runs) for i in range(len(runs[0]))]
            print("%s, median of %d rounds, %d files: %s" % (name, args.rounds, args.files,
                  ", ".join("%s %.0f ms" % (labels[i], t) for i, t in enumerate(medians))))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
