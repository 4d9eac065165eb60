#!/usr/bin/python3
"""The balancing report on a short sweep: the page is written, holds every plot, and its
figures are those of the runs' own traces and stored-settings dumps.

    tests/balance/balance_test.py FIELDRACE
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BALANCE = os.path.join(HERE, "..", "..", "scripts", "balance")
FIELDRACE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build", "release", "app",
                                                                   "fieldrace")
sys.path.insert(0, os.path.dirname(BALANCE))


def report_data(text):
    import html
    m = re.search(r'<script type="application/json" id="data">(.*?)</script>', text, re.S)
    return json.loads(html.unescape(m.group(1)))


class BalanceReport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="fieldrace-balance-test-")
        done = subprocess.run([BALANCE, "--seeds", "2", "--minutes", "2", "--away", "60", "--jobs", "4", "--keep-traces",
                               "--fieldrace", FIELDRACE, "--out", cls.out], capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        with open(os.path.join(cls.out, "report.html")) as f:
            cls.page = f.read()
        cls.data = report_data(cls.page)

    def test_the_page_holds_every_plot_and_needs_no_network(self):
        for name in ["money", "golden", "position", "level-times", "purchases", "price-income", "unlocks", "store"]:
            section = re.search(r'<section id="plot-%s">(.*?)</section>' % name, self.page, re.S)
            self.assertIsNotNone(section, name)
            self.assertIn("<svg", section.group(1), name)
        self.assertNotRegex(self.page, r'(src|href)="https?:')
        self.assertEqual(len(self.data["runs"]), 8)  # four models, two seeds

    def test_figures_match_the_runs_traces_and_dumps(self):
        for run in self.data["runs"]:
            name = "%s-%d" % (run["model"], run["seed"])
            with open(os.path.join(self.out, "runs", name + ".settings.json")) as f:
                dump = json.load(f)
            with open(os.path.join(self.out, "runs", name + ".trace.jsonl")) as f:
                buys = [json.loads(line) for line in f if '"bot: buys slot' in line]
            figures = run["figures"]
            self.assertEqual(figures["final_money"], dump["floats"].get("Money", 0.0), name)
            self.assertEqual(figures["final_golden"], dump["ints"].get("Golden", 0), name)
            self.assertEqual(figures["purchases"], len(buys), name)
            if buys:
                self.assertAlmostEqual(figures["first_purchase"], buys[0]["time"], places=6)
            # The idle player is the floor: it buys nothing and earns least.
            if run["model"] == "idle":
                self.assertEqual(figures["purchases"], 0)
        money = {m: sorted(r["figures"]["final_money"] for r in self.data["runs"] if r["model"] == m)
                 for m in self.data["models"]}
        self.assertGreater(len(money["casual"]), 0)
        # The returning player was away for a minute: its samples carry that gap.
        returning = [r for r in self.data["runs"] if r["model"] == "returning"]
        for r in returning:
            self.assertEqual(r["away_seconds"], 60)
            self.assertGreater(r["samples"][-1][0], 120)

    def test_compare_shows_the_older_report_beside(self):
        out = os.path.join(self.out, "again")
        done = subprocess.run([BALANCE, "--seeds", "1", "--minutes", "1", "--models", "casual", "--jobs", "2",
                               "--fieldrace", FIELDRACE, "--out", out, "--compare",
                               os.path.join(self.out, "report.html")], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(out, "report.html")) as f:
            page = f.read()
        self.assertIn("(before)", page)
        self.assertIn('class=old', page)


if __name__ == "__main__":
    unittest.main(verbosity=2)
