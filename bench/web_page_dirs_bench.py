#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times the directory view (format 3) of a web page of N folders in
headless Chromium: the real program writes the page, a harness page opens it
in a frame and records how long the frame took until its first rows were
drawn (its load event), then sorts by total size twice (up, then down) and
searches the folders by a pattern and by a part of a name, each step timed
until the rows are drawn and laid out. The same harness opens the page
`tree -H . -d` writes of the same folders, when tree is installed, for its
load time. The pages take turns in each round; times are in milliseconds,
the medians of the rounds last.

Usage: web_page_dirs_bench.py ZORVEL [--folders N] [--per-folder M] [--rounds R]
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
  var find = d.querySelector('input.find'), heads = d.querySelectorAll('thead th button');
  function timed(act) {
    var start = performance.now();
    act();
    d.body.offsetHeight;  // the layout the new rows need
    times.push(performance.now() - start);
  }
  function search(q) {
    find.value = q;
    find.dispatchEvent(new w.Event('input'));
  }
  if (find && heads.length > 4) {
    timed(function () { heads[4].click(); });
    timed(function () { heads[4].click(); });
    timed(function () { search('folder 0001*'); });
    timed(function () { search('99'); });
  }
  document.getElementById('out').textContent = JSON.stringify(times);
});
</script></body></html>"""

LABELS = ["load", "sort up", "sort down", "pattern", "part"]


def make_folders(root, folders, per_folder):
    for i in range(folders):
        group = os.path.join(root, "group %03d" % (i // per_folder))
        if i % per_folder == 0:
            os.mkdir(group)
        os.mkdir(os.path.join(group, "folder %06d" % i))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zorvel")
    parser.add_argument("--folders", type=int, default=100000)
    parser.add_argument("--per-folder", type=int, default=1000)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web_page_dirs_bench-")
    try:
        tree = os.path.join(work, "tree")
        os.mkdir(tree)
        make_folders(tree, args.folders, args.per_folder)
        with open(os.path.join(work, "list.zvf"), "w") as f:
            f.write("[Zorvel 3.5]\nFormat=3\n")
        subprocess.run([args.zorvel, "/f", os.path.join(work, "list.zvf"), "/d", tree,
                        "/t", "w", "/o", os.path.join(work, "zorvel.html"), "/g"], check=True)
        pages = {"zorvel dirs": "zorvel.html"}
        if shutil.which("tree"):
            subprocess.run(["tree", "-H", ".", "-d", "-o", os.path.join(work, "tree.html"),
                            tree], check=True)
            pages["tree -H -d"] = "tree.html"
        for page in pages.values():
            with open(os.path.join(work, page + ".harness.html"), "w") as f:
                f.write(HARNESS % page)
        browser = [shutil.which("chromium"), "--headless", "--disable-gpu", "--no-first-run",
                   "--allow-file-access-from-files", "--virtual-time-budget=600000"]
        if os.geteuid() == 0:
            browser.append("--no-sandbox")
        rounds = {name: [] for name in pages}
        for _ in range(args.rounds):
            for name, page in pages.items():
                profile = tempfile.mkdtemp(dir=work)
                harness = os.path.join(work, page + ".harness.html")
                dom = subprocess.run(browser + ["--user-data-dir=" + profile, "--dump-dom",
                                                "file://" + harness],
                                     check=True, capture_output=True, text=True).stdout
                times = json.loads(re.search(r'<pre id="out">(.*?)</pre>', dom, re.S).group(1))
                rounds[name].append(times)
                print("%s: %s" % (name, ", ".join(
                    "%s %.0f ms" % (LABELS[i], t) for i, t in enumerate(times))))
        for name, runs in rounds.items():
            medians = [statistics.median(r[i] for r in runs) for i in range(len(runs[0]))]
            print("%s, median of %d rounds, %d folders: %s" % (name, args.rounds, args.folders,
                  ", ".join("%s %.0f ms" % (LABELS[i], t) for i, t in enumerate(medians))))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
