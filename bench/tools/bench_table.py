#!/usr/bin/env python3
"""Prints the benchmark table from the JSON files that scripts/bench.sh collected.

usage: bench_table.py RESULTS_DIR [--markdown]

RESULTS_DIR holds one <program>.json per benchmark program (Google Benchmark's JSON output). Each
figure names the program and benchmark it comes from, our value, the reference measured in the same
run (when there is one), and the goal. A figure whose benchmark is missing or failed is printed
with the reason; the exit status is 1 when any figure could not be computed, else 0. A missed goal
never changes the exit status: figures are measurements.
"""
import json
import os
import sys

UNIT_TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


class Missing(Exception):
    def __init__(self, text, absent=False):
        super().__init__(text)
        self.absent = absent  # the benchmark does not exist in this source tree (yet)


class Results:
    def __init__(self, folder):
        self.runs = {}
        for entry in sorted(os.listdir(folder)):
            if not entry.endswith(".json"):
                continue
            try:
                with open(os.path.join(folder, entry), encoding="utf-8") as f:
                    data = json.load(f)
            except (OSError, ValueError):
                continue
            self.runs[entry[: -len(".json")]] = data.get("benchmarks", [])
        # The programs that bench.sh found in the source tree; results of others are absent, not failed.
        self.programs = None
        listing = os.path.join(folder, "programs.txt")
        if os.path.exists(listing):
            with open(listing, encoding="utf-8") as f:
                self.programs = set(f.read().split())

    def _check(self, program):
        if program in self.runs:
            return
        if self.programs is not None and program not in self.programs:
            raise Missing(f"no benchmark {program} in this tree yet", absent=True)
        raise Missing(f"{program} did not run")

    def run(self, program, name):
        """The median of the repetitions when the program ran repeatedly, else its one run."""
        self._check(program)
        matches = lambda r: r.get("run_name", r["name"]) == name or r.get("run_name", r["name"]).startswith(name + "/")
        found = None
        for r in self.runs[program]:
            if not matches(r):
                continue
            if r.get("error_occurred"):
                raise Missing(f"{name}: {r.get('error_message', 'failed')}")
            if r.get("run_type") == "aggregate":
                if r.get("aggregate_name") == "median":
                    return r
            elif found is None:
                found = r
        if found is None:
            raise Missing(f"{program}: no result for {name}")
        return found

    def ms(self, program, name):
        r = self.run(program, name)
        return r["real_time"] * UNIT_TO_MS[r.get("time_unit", "ns")]

    def cpu_ms(self, program, name):  # processor time of one iteration
        r = self.run(program, name)
        return r["cpu_time"] * UNIT_TO_MS[r.get("time_unit", "ns")]

    def counter(self, program, name, counter):
        r = self.run(program, name)
        if counter not in r:
            raise Missing(f"{name}: no counter {counter}")
        return float(r[counter])

    def first_rate(self, program):
        """The first lines-per-second figure of a program: a counter named like lines/s, else items/s."""
        self._check(program)
        names = []
        for r in self.runs[program]:
            name = r.get("run_name", r["name"])
            if name not in names:
                names.append(name)
        for name in names:
            try:
                r = self.run(program, name)
            except Missing:
                continue
            for key, value in r.items():
                if "lines" in key and ("/s" in key or "per_second" in key):
                    return float(value), name
            if "items_per_second" in r:
                return float(r["items_per_second"]), name
        raise Missing(f"{program}: no lines-per-second figure")


# Goals: (text, test on the value the test reads, "ratio" or "ours").
def at_most(limit):
    return (f"ratio <= {limit:g}", lambda v: v <= limit, "ratio")


def at_least_ours(limit, unit):
    return (f">= {limit:,.0f} {unit}", lambda v: v >= limit, "ours")


def figures(res):
    """Yields (figure, ours, reference, ratio, goal text, goal met or None)."""

    def lines_per_second(count, ms):
        return count / (ms / 1e3)

    def row(title, compute, goal=None, unit=""):
        try:
            ours, reference, ratio, *value = compute()
        except Missing as e:
            return (title, None, None, None, goal[0] if goal else "-", e.absent, str(e))
        met = None
        if goal:
            met = goal[1](ratio if goal[2] == "ratio" else value[0])
        return (title, ours, reference, ratio, goal[0] if goal else "-", met, unit)

    # Dependency scripts.
    def script():
        value, _ = res.first_rate("script_bench")
        return (f"{value:,.0f} lines/s", None, None, value)

    yield row("Script lines per second (2000 parameters, IF/SET/REF mix)", script,
              at_least_ours(1000000, "lines/s"))

    # Drive record building.
    def derivation():
        ours = res.ms("drive_record_bench", "BM_FirstDerivation")
        ref = res.ms("drive_record_bench", "BM_PlainCopyOfTheBaseTables")
        return (f"{ours:.1f} ms", f"{ref:.1f} ms (plain copy of 19 tables)", ours / ref)

    yield row("First derivation, 2000/500/500 database", derivation, at_most(3))

    def load():
        ours = res.ms("drive_record_bench", "BM_LoadWithoutDependencyPhases")
        ref = res.ms("drive_record_bench", "BM_PlainSelectOfTheThreeTables")
        return (f"{ours:.1f} ms", f"{ref:.1f} ms (plain SELECT * of 3 tables)", ours / ref)

    yield row("Load drive record, without dependency phases", load, at_most(10))

    def load_phases():
        ours = res.ms("drive_record_bench", "BM_LoadWithDependencyPhases")
        ref = res.ms("drive_record_bench", "BM_PlainSelectOfTheThreeTables")
        return (f"{ours:.1f} ms", f"{ref:.1f} ms (plain SELECT * of 3 tables)", ours / ref)

    yield row("Load drive record, with dependency phases", load_phases)

    # Project file.
    def project(name):
        def compute():
            # The rate counter divides by processor time; the lines per pass are recovered from it
            # and divided by the elapsed time.
            lines = res.counter("project_file_bench", name, "lines/s") * res.cpu_ms("project_file_bench", name) / 1e3
            rate = lines_per_second(lines, res.ms("project_file_bench", name))
            return (f"{rate:,.0f} lines/s", None, None, rate)

        return compute

    def pass0_own_share():
        # Timed up to the reader's hand-over to the loader (manual time, so the counter is per
        # elapsed second).
        rate = res.counter("project_file_bench", "BM_ReadProjectPass0OwnShare", "lines/s")
        own = res.ms("project_file_bench", "BM_ReadProjectPass0OwnShare")
        total = res.ms("project_file_bench", "BM_ReadProjectPass0")
        loader = res.ms("project_file_bench", "BM_PrepareDriveData")
        return (f"{rate:,.0f} lines/s ({own:.1f} ms)", f"pass 0 {total:.1f} ms in all; the loader alone {loader:.1f} ms",
                None, rate)

    yield row("Project write, 2000 parameters", project("BM_WriteProject"), at_least_ours(200000, "lines/s"))
    yield row("Project read pass 1, 2000 parameters", project("BM_ReadProjectPass1"),
              at_least_ours(200000, "lines/s"))
    yield row("Project read pass 0, excluding PrepareDriveData", pass0_own_share, at_least_ours(200000, "lines/s"))

    # Drive link.
    def master():
        ours = res.counter("link_bench", "LinkRequests", "ours_minus_silence_us")
        total = res.counter("link_bench", "LinkRequests", "ours_us_per_request")
        silence = res.counter("link_bench", "LinkRequests", "kept_silence_us")
        ref = res.counter("link_bench", "LinkRequests", "libmodbus_us_per_request")
        paused = res.counter("link_bench", "LinkRequests", "libmodbus_after_same_pause_us")
        return (f"{ours:.0f} us/request ({total:.0f} less {silence:.0f} silence)",
                f"{ref:.0f} us/request libmodbus ({paused:.0f} after the same pause)", ours / ref)

    yield row("Master overhead per read, unpaced, 19200 baud", master, at_most(1))

    def master_after_pause():
        ours = res.counter("link_bench", "LinkRequests", "ours_minus_silence_us")
        paused = res.counter("link_bench", "LinkRequests", "libmodbus_after_same_pause_us")
        return (f"{ours:.0f} us/request", f"{paused:.0f} us/request libmodbus after the same pause", ours / paused)

    # What waking up after the kept silence costs: libmodbus's master sleeping as long between requests.
    yield row("Master overhead per read, against libmodbus pausing as long", master_after_pause)

    # Paced reads have two floors, both from the simulated drive's log of the timed requests: the wire
    # floor of the frames actually sent and received (a read of N registers has a reply of 5 + 2N
    # characters), and the floor of as many requests if each were a read of one register (15
    # characters and two frame silences each), which shows what reading more than one register costs.
    def paced(arg, floor_counter="floor_ms_per_read", what="wire floor of the frames sent"):
        def compute():
            name = f"PacedReads/{arg}"
            ours = res.counter("link_bench", name, "ms_per_read")
            floor = res.counter("link_bench", name, floor_counter)
            try:  # the typical read beside the mean, which the odd stall of a busy machine drives up
                median = res.counter("link_bench", name, "median_ms_per_read")
                typical = f" (median {median:.3f}, {median / floor:.3f} x floor)"
            except Missing:
                typical = ""
            return (f"{ours:.3f} ms/read{typical}", f"{floor:.3f} ms/read {what}", ours / floor)

        return compute

    def paced_single(arg):
        return paced(arg, "single_floor_ms_per_read", "floor of single-register reads")

    yield row("500 paced reads, 9600 baud", paced("2/1"), at_most(1.03))
    yield row("500 paced reads, 9600 baud, against single-register reads", paced_single("2/1"), at_most(1.06))
    yield row("500 paced reads, 19200 baud", paced("3/1"), at_most(1.03))
    yield row("500 paced reads, 19200 baud, against single-register reads", paced_single("3/1"), at_most(1.06))
    yield row("500 paced reads of 8 registers in turn, 19200 baud", paced("3/8"), at_most(1.03))
    yield row("500 paced reads of 8 registers in turn, 19200 baud, against single-register reads",
              paced_single("3/8"), at_most(1.06))

    # One reply window (250 ms) and two exchanges on the wire.
    def failure_budget(name):
        exchange = res.counter("link_bench", name, "exchange_floor_ms")
        return 250 + 2 * exchange

    def failure_cost(arg, what):
        def compute():
            name = f"FailureCost/{arg}"
            ours = res.counter("link_bench", name, "ms_from_failure_to_next_good_read")
            budget = failure_budget(name)
            return (f"{ours:.1f} ms from the failed read to the next good one ({what})",
                    f"{budget:.1f} ms: one reply window and two exchanges", ours / budget)

        return compute

    def failed_attempt_cost(arg, what):
        def compute():
            name = f"FailureCost/{arg}"
            ours = res.counter("link_bench", name, "ms_per_failed_attempt")
            attempts = res.counter("link_bench", name, "failed_attempts")
            budget = failure_budget(name)
            return (f"{ours:.1f} ms per failed attempt ({attempts:.0f} attempts, {what})",
                    f"{budget:.1f} ms: one reply window and two exchanges", ours / budget)

        return compute

    yield row("Cost of one failed read, no reply, paced 19200 baud", failure_cost("0/0", "no reply"), at_most(1))
    yield row("Cost of one failed read, reply 400 ms late, paced 19200 baud",
              failure_cost("1/0", "reply 400 ms late"), at_most(1))
    yield row("Cost of one failed read, no reply, drive ignoring what comes while busy",
              failure_cost("0/1", "no reply"), at_most(1))
    yield row("Cost of one failed read, reply 400 ms late, drive ignoring what comes while busy",
              failure_cost("1/1", "reply 400 ms late"), at_most(1))
    yield row("Cost of one failed attempt, silent drive, paced 19200 baud",
              failed_attempt_cost("2/0", "no reply in two runs of ten requests"), at_most(1))
    yield row("Cost of one failed attempt, every reply damaged, paced 19200 baud",
              failed_attempt_cost("3/0", "a bad CRC on two runs of ten replies"), at_most(1))

    # Transfers.
    def read_all(floor_counter="floor_s", what="wire floor of the frames sent"):
        def compute():
            ms = res.ms("transfer_bench", "ReadAllPaced")
            floor = res.counter("transfer_bench", "ReadAllPaced", floor_counter) * 1e3
            requests = res.counter("transfer_bench", "ReadAllPaced", "requests")
            return (f"{ms:.0f} ms ({requests:.0f} requests)", f"{floor:.0f} ms {what}", ms / floor)

        return compute

    yield row("Read-all of the standard database, paced 19200 baud", read_all(), at_most(1.03))
    yield row("Read-all of the standard database, paced 19200 baud, against single-register reads",
              read_all("single_floor_s", "floor of single-register reads"), at_most(1.06))

    def first_read_all():
        ms = res.counter("transfer_bench", "ReadAllPaced", "first_s") * 1e3
        floor = res.counter("transfer_bench", "ReadAllPaced", "first_floor_s") * 1e3
        requests = res.counter("transfer_bench", "ReadAllPaced", "first_requests")
        return (f"{ms:.0f} ms ({requests:.0f} requests)", f"{floor:.0f} ms wire floor of the frames sent", ms / floor)

    yield row("Read-all of the standard database, the first after the port opened, paced 19200 baud",
              first_read_all)

    # Monitoring windows.
    def polling(name, floor_counter="floor_ms_per_pass", what="wire floor of the frames sent"):
        def compute():
            ours = res.counter("monitor_poll_bench", name, "ms_per_pass")
            floor = res.counter("monitor_poll_bench", name, floor_counter)
            requests = res.counter("monitor_poll_bench", name, "requests_per_pass")
            return (f"{ours:.1f} ms/pass ({requests:.0f} requests)", f"{floor:.1f} ms/pass {what}", ours / floor)

        return compute

    def polling_single(name):
        return polling(name, "single_floor_ms_per_pass", "floor of single-register reads")

    yield row("Monitor panel loop, 4 meters, paced 19200 baud", polling("MonitorPanelLoop"), at_most(1.03))
    yield row("Monitor panel loop, 4 meters, paced 19200 baud, against single-register reads",
              polling_single("MonitorPanelLoop"), at_most(1.06))
    yield row("Status panel full pass, paced 19200 baud", polling("StatusPanelPass"), at_most(1.03))
    yield row("Status panel full pass, paced 19200 baud, against single-register reads",
              polling_single("StatusPanelPass"), at_most(1.06))

    # Trend files.
    def trend_load():
        ours = res.ms("trend_file_bench", "BM_LoadIntoPlayback")
        ref = res.ms("trend_file_bench", "BM_PlainReadAndSplit")
        return (f"{ours:.1f} ms", f"{ref:.1f} ms (read, split into lines and fields)", ours / ref)

    yield row("Trend file load into playback, 50000 records x 6 channels", trend_load, at_most(1.5))

    def trend_save():
        ours = res.ms("trend_file_bench", "BM_SaveRecording")
        ref = res.ms("trend_file_bench", "BM_PlainWriteWithFlush")
        return (f"{ours:.1f} ms", f"{ref:.1f} ms (plain write with flush to disk)", ours / ref)

    yield row("Trend recording save, 50000 records", trend_save, at_most(1.3))

    def trend_sampling(floor_counter="floor_ms_per_pass", what="wire floor of the frames sent"):
        def compute():
            ours = res.counter("trend_sampling_bench", "SampledPasses", "ms_per_pass")
            floor = res.counter("trend_sampling_bench", "SampledPasses", floor_counter)
            rate = res.counter("trend_sampling_bench", "SampledPasses", "passes_per_second")
            requests = res.counter("trend_sampling_bench", "SampledPasses", "requests_per_pass")
            return (f"{ours:.2f} ms/pass ({rate:.1f} passes/s, {requests:.0f} requests)",
                    f"{floor:.2f} ms/pass {what}", ours / floor)

        return compute

    yield row("Trend sampling, 6 monitors, recording on, paced 19200 baud", trend_sampling(), at_most(1.03))
    yield row("Trend sampling, 6 monitors, recording on, paced 19200 baud, against single-register reads",
              trend_sampling("single_floor_ms_per_pass", "floor of single-register reads"), at_most(1.06))

    def trend_chart():
        ours = res.ms("trend_chart_bench", "StripChartRedraw")
        ref = res.ms("trend_chart_bench", "BareQCustomPlotRedraw")
        return (f"{ours:.1f} ms", f"{ref:.1f} ms (bare QCustomPlot, 6 graphs)", ours / ref)

    yield row("Trend chart redraw, 6 x 50000 points, offscreen", trend_chart, at_most(1.3))

    # Reports.
    def report():
        ours = res.ms("report_bench", "BM_ParameterReportToPdf")
        ref = res.ms("report_bench", "BM_SetHtmlAndPrintToPdf")
        pages = res.counter("report_bench", "BM_ParameterReportToPdf", "pages")
        return (f"{ours:.0f} ms ({pages:.0f} pages)", f"{ref:.0f} ms (QTextDocument::setHtml, print to QPdfWriter)",
                ours / ref)

    yield row("Parameter report of 2000 parameters to PDF", report, at_most(1.25))

    # The parameter grid.
    def grid_rebuild():
        ours = res.ms("parameter_grid_bench", "BM_GridRebuildAndFilter")
        ref = res.ms("parameter_grid_bench", "BM_PlainThreeInfoTexts")
        return (f"{ours:.2f} ms", f"{ref:.2f} ms (three info texts per parameter into a vector)", ours / ref)

    def grid_search():
        ours = res.ms("parameter_grid_bench", "BM_GridSearch")
        ref = res.ms("parameter_grid_bench", "BM_PlainContains")
        return (f"{ours:.3f} ms", f"{ref:.3f} ms (case-insensitive contains over the search texts)", ours / ref)

    def grid_refresh():
        ours = res.ms("parameter_grid_bench", "BM_GridRefreshTenRows")
        ref = res.ms("parameter_grid_bench", "BM_GridRebuildAndFilter")
        return (f"{ours:.3f} ms", f"{ref:.2f} ms (full rebuild and filter)", ours / ref)

    yield row("Grid rebuild and filter, 2000 parameters", grid_rebuild, at_most(1.3))
    yield row("Grid search text over 2000 rows", grid_search, at_most(3))
    yield row("Grid refresh of 10 flagged rows", grid_refresh, at_most(0.05))

    def trend_report():
        ours = res.ms("trend_report_bench", "TrendReportToPdf/points:50000")
        ref = res.ms("trend_report_bench", "TrendReportToPdf/points:0")
        kib = res.counter("trend_report_bench", "TrendReportToPdf/points:50000", "pdf_kib")
        return (f"{ours:.0f} ms (PDF {kib:.0f} KiB)", f"{ref:.0f} ms (same report, empty chart)", ours / ref)

    yield row("Trend report with a 6 x 50000-point chart to PDF", trend_report, at_most(3))

    # Measurements without a goal of their own.
    def plain_ms(program, name, what):
        def compute():
            return (f"{res.ms(program, name):.2f} ms", what, None)

        return compute

    yield row("Write the 2000/500/500 generated database",
              plain_ms("large_database_bench", "BM_WriteLargeDatabase/2000", None))
    yield row("Read a 2000-row parameter table by column name",
              plain_ms("sqlite_rows_bench", "BM_ReadParameterTable", None))
    yield row("Apply read values to 2000 parameters (with scripts)",
              plain_ms("parameter_values_bench", "BM_ApplyReadValues", None))
    yield row("Grid texts of 2000 parameters", plain_ms("parameter_values_bench", "BM_GridTexts", None))


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    markdown = "--markdown" in argv[2:]
    res = Results(argv[1])
    rows = []
    missing = 0
    for title, ours, ref, ratio, goal, met, note in figures(res):
        if ours is None:
            missing += 0 if met else 1
            rows.append((title, "n/a: " + note, "-", "-", goal, "not measured"))
            continue
        verdict = "-" if met is None else ("met" if met else "MISSED")
        rows.append((title, ours, ref or "-", "-" if ratio is None else f"{ratio:.3f}", goal, verdict))

    header = ("Figure", "Ours", "Reference (same run)", "Ratio", "Goal", "Result")
    if markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for r in rows:
            print("| " + " | ".join(r) + " |")
    else:
        widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
        line = lambda r: "  ".join(c.ljust(widths[i]) for i, c in enumerate(r)).rstrip()
        print(line(header))
        print("  ".join("-" * w for w in widths))
        for r in rows:
            print(line(r))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
