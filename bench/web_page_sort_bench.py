#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times a sort of the web page's table in headless Chromium: the real
program lists one folder of N files (format 0) into a web page, a harness
page opens it in a frame, clicks the Size head twice and the Name head
once, each click timed until the rows are in their new order and laid out,
and the times are printed in milliseconds, the median of the rounds last.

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
<iframe id="frame" style="width:1000px;height:700px" src="listing.html"></iframe>
<script>
document.getElementById('frame').addEventListener('load', function () {
  var d = this.contentWindow.document, times = [];
  [1, 1, 0].forEach(function (column) {
    var start = performance.now();
    d.querySelectorAll('thead th button')[column].click();
    d.body.offsetHeight;  // the layout the new order needs
    times.push(performance.now() - start);
  });
  document.getElementById('out').textContent = JSON.stringify(times);
});
</script></body></html>"""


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
        with open(os.path.join(work, "harness.html"), "w") as f:
            f.write(HARNESS)
        browser = [shutil.which("chromium"), "--headless", "--disable-gpu", "--no-first-run",
                   "--allow-file-access-from-files", "--virtual-time-budget=600000"]
        if os.geteuid() == 0:
            browser.append("--no-sandbox")
        rounds = []
        for _ in range(args.rounds):
            profile = tempfile.mkdtemp(dir=work)
            dom = subprocess.run(browser + ["--user-data-dir=" + profile, "--dump-dom",
                                            "file://" + os.path.join(work, "harness.html")],
                                 check=True, capture_output=True, text=True).stdout
            times = json.loads(re.search(r'<pre id="out">(.*?)</pre>', dom, re.S).group(1))
            rounds.append(times)
            print("size, size reversed, name: %s ms" % ", ".join("%.0f" % t for t in times))
        medians = [statistics.median(r[i] for r in rounds) for i in range(3)]
        print("median of %d rounds, %d rows: %s ms"
              % (args.rounds, args.files, ", ".join("%.0f" % t for t in medians)))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
