#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times the web page of one folder of N files (format 0) in headless
Chromium: the real program writes the page, a harness page opens it in a
frame and records how long the frame took until its first rows were drawn
(its load event), then clicks the Size head twice and the Name head once
and searches by a pattern and by a part of a name, each timed until the
rows are in their new order and laid out. The same harness opens the page
`tree -H` writes of the same folder, when tree is installed, for its load
time. Times are printed in milliseconds, the medians of the rounds last.

Usage: web_page_sort_bench.py ZORVEL [--files N] [--rounds R]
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
  var find = d.querySelector('input.find');
  function timed(act) {
    var start = performance.now();
    act();
    d.body.offsetHeight;  // the layout the new order needs
    times.push(performance.now() - start);
  }
  if (find) {
    [1, 1, 0].forEach(function (column) {
      timed(function () { d.querySelectorAll('thead th button')[column].click(); });
    });
    ['file 0001*', '99'].forEach(function (q) {
      timed(function () { find.value = q; find.dispatchEvent(new w.Event('input')); });
    });
  }
  document.getElementById('out').textContent = JSON.stringify(times);
});
</script></body></html>"""
LABELS = ["load", "size", "size reversed", "name", "pattern", "part"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zorvel")
    parser.add_argument("--files", type=int, default=100000)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web_page_sort_bench-")
    try:
        tree = os.path.join(work, "tree")
        os.mkdir(tree)
        for i in range(args.files):
            with open(os.path.join(tree, "file %06d.txt" % i), "wb") as f:
                f.truncate((i * 7919) % 100000)
        with open(os.path.join(work, "list.zvf"), "w") as f:
            f.write("[Zorvel 3.5]\nFormat=0\n")
        subprocess.run([args.zorvel, "/f", os.path.join(work, "list.zvf"), "/d", tree,
                        "/t", "w", "/o", os.path.join(work, "listing.html"), "/g"],
                       check=True)
        pages = {"zorvel": "listing.html"}
        if shutil.which("tree"):
            subprocess.run(["tree", "-H", ".", "-o", os.path.join(work, "tree.html"), tree],
                           check=True)
            pages["tree -H"] = "tree.html"
        for name, page in pages.items():
            with open(os.path.join(work, name.replace(" ", "") + ".harness.html"), "w") as f:
                f.write(HARNESS % page)
        browser = [shutil.which("chromium"), "--headless", "--disable-gpu", "--no-first-run",
                   "--allow-file-access-from-files", "--virtual-time-budget=600000"]
        if os.geteuid() == 0:
            browser.append("--no-sandbox")
        rounds = {name: [] for name in pages}
        for _ in range(args.rounds):
            # The pages take turns in each round, so that the machine's
            # load falls on both alike.
            for name in pages:
                profile = tempfile.mkdtemp(dir=work)
                harness = os.path.join(work, name.replace(" ", "") + ".harness.html")
                dom = subprocess.run(browser + ["--user-data-dir=" + profile, "--dump-dom",
                                                "file://" + harness],
                                     check=True, capture_output=True, text=True).stdout
                times = json.loads(re.search(r'<pre id="out">(.*?)</pre>', dom, re.S).group(1))
                rounds[name].append(times)
                print("%s: %s" % (name, ", ".join(
                    "%s %.0f ms" % (LABELS[i], t) for i, t in enumerate(times))))
        for name, runs in rounds.items():
            medians = [statistics.median(r[i] for r in runs) for i in range(len(runs[0]))]
            print("%s, median of %d rounds, %d rows: %s" % (name, args.rounds, args.files,
                  ", ".join("%s %.0f ms" % (LABELS[i], t) for i, t in enumerate(medians))))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
