#!/usr/bin/env python3
"""Start-up, memory and idle figures of the app against a minimal Qt window.

Run by hand after a Release build:  python3 bench/startup.py --build build
It re-runs itself under Xvfb and a private D-Bus session with a throw-away,
unlocked keyring, writes a 10,000-booking cache and a token, and prints each
figure (median and interquartile range) with its target.  --only start|rss|idle
picks one part (idle also counts the minute in which the service goes away
under the running app); --only libs lists what the app maps at its first frame beyond
the minimal window; --only phases lays the steps of both starts side by side
(the app marks them under the logging category brindaro.startup) with what
the dynamic loader spends before main; --only compare --compare OTHER rates
two app binaries against the minimal window in the same rounds.

Runs are a second apart, so the X server has torn the last window down before
the next one starts.  The app and the minimal window take turns.  The app's
first frame counts only when the app says it held the cached content; a run
that fails is reported, never dropped silently.
"""
import argparse, os, re, shutil, signal, socket, statistics, subprocess, sys, tempfile, time

FLUSH = re.compile(r"^\s*(\d+\.\d+)\s+Flushing")
FRAME = re.compile(r"first frame: (\S+), content=(yes|no)")
PHASE = re.compile(r"^\s*(\d+\.\d+)\s+phase: (.+?)\s*$")
PAINT = re.compile(r"^\s*(\d+\.\d+)\s+Painting")
GAP = 1.0
last_end = 0.0


class RunFailed(RuntimeError):
    pass


def spread(values):
    """Median and interquartile range, as text."""
    med = statistics.median(values)
    if len(values) < 2:
        return med, f"{med:.2f}"
    q1, _, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return med, f"{med:.2f} (IQR {q1:.2f}-{q3:.2f}, n={len(values)})"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def outer(args):
    if not shutil.which("xvfb-run"):
        sys.exit("xvfb-run is missing (apt-get install xvfb)")
    home = tempfile.mkdtemp(prefix="brindaro-bench-")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
               XDG_RUNTIME_DIR=home + "/run", QT_QPA_PLATFORM="xcb")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    for d in ("data", "config", "run"):
        os.makedirs(f"{home}/{d}", mode=0o700)
    try:
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "dbus-run-session", "--",
               sys.executable, os.path.abspath(__file__), "--inner"] + sys.argv[1:]
        return subprocess.call(cmd, env=env)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def wait_secrets():
    subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], input=b"bench",
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(50):
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                            "string:org.freedesktop.secrets"], capture_output=True, text=True)
        if "boolean true" in r.stdout:
            return
        time.sleep(0.1)
    sys.exit("no Secret Service came up")


def first_flush(cmd, env, content, timeout=20, phases=None, lines=None):
    """Milliseconds from launch to the first flushed frame; the process is left running.
    With `content`, the app must have said, before that flush, that the frame holds
    the cached content.  Given a dict, `phases` gets the milliseconds from launch to
    each step the process marks, to its first paint and to its first flush."""
    wait = last_end + GAP - time.monotonic()
    if wait > 0:
        time.sleep(wait)
    env = dict(env, QT_LOGGING_RULES="qt.widgets.painting=true\nbrindaro.frame.debug=true"
               + ("\nbrindaro.startup.debug=true" if phases is not None else ""),
               QT_MESSAGE_PATTERN="%{time boot} %{message}")
    t0 = time.clock_gettime(time.CLOCK_MONOTONIC)
    p = subprocess.Popen(cmd, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    deadline = time.monotonic() + timeout
    frame = None
    for line in p.stderr:
        if lines is not None:
            lines.append(line)
        f = FRAME.search(line)
        if f and frame is None:
            frame = f
        if phases is not None:
            step = PHASE.match(line)
            if step:
                phases.setdefault(step.group(2), (float(step.group(1)) - t0) * 1000.0)
            paint = PAINT.match(line)
            if paint:
                phases.setdefault("first paint", (float(paint.group(1)) - t0) * 1000.0)
        m = FLUSH.match(line)
        if m:
            if content and (frame is None or frame.group(2) != "yes"):
                stop(p)
                raise RunFailed("first frame without the cached content ("
                                + (f"{frame.group(1)}, content={frame.group(2)}" if frame else "no report") + ")")
            ms = (float(m.group(1)) - t0) * 1000.0
            if phases is not None:
                phases["first flush"] = ms
            return ms, p
        if time.monotonic() > deadline:
            break
    stop(p)
    raise RunFailed("no frame flushed" + (" (exit code %d)" % p.returncode if p.returncode else ""))


def stop(p):
    global last_end
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    last_end = time.monotonic()


def drain(p):
    # Keep the log pipe from filling while the process lives on.
    import threading
    threading.Thread(target=lambda: [None for _ in p.stderr], daemon=True).start()


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def mapped(pid):
    """Resident KiB of each file-backed shared object the process maps."""
    files, current = {}, None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if "-" in head[0] and len(head) >= 6 and ".so" in head[5]:
                current = head[5]
                files.setdefault(current, 0)
            elif "-" in head[0]:
                current = None
            elif head[0] == "Rss:" and current:
                files[current] += int(head[1])
    return files


def thread_switches(pid):
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                name = ""
                for line in f:
                    if line.startswith("Name:"):
                        name = line.split(None, 1)[1].strip()
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[(tid, name)] = int(line.split()[1])
        except FileNotFoundError:
            pass
    return counts


def wakeups(pid, seconds, per_second=None):
    """Voluntary context switches of all threads, per whole minute of `seconds`,
    sampled each second so that a thread which ends in between still counts.
    Given a list, `per_second` gets each second's count."""
    last = thread_switches(pid)
    first = set(last)
    minutes, count, by_name = [], 0, {}
    begin = time.monotonic()
    for second in range(1, int(seconds) + 1):
        time.sleep(max(0.0, begin + second - time.monotonic()))
        now = thread_switches(pid)
        this_second = 0
        for key, n in now.items():
            this_second += n - last.get(key, 0)
            by_name[key[1]] = by_name.get(key[1], 0) + n - last.get(key, 0)
        count += this_second
        if per_second is not None:
            per_second.append(this_second)
        last.update(now)
        if second % 60 == 0:
            minutes.append(count)
            count = 0
    return minutes, len(set(last) - first), by_name


def report(name, value, target, ok):
    print(f"{name:<58} {value:>12}   target {target:<10} {'met' if ok else 'NOT met'}", flush=True)


def inner(args):
    wait_secrets()
    b = os.path.abspath(args.build)
    app = os.path.abspath(args.app) if args.app else f"{b}/src/brindaro"
    minimal = [f"{b}/bench/bench_minimal_window"]
    refused = f"http://127.0.0.1:{free_port()}"
    os.makedirs(os.environ["XDG_CONFIG_HOME"] + "/Brindaro", exist_ok=True)
    with open(os.environ["XDG_CONFIG_HOME"] + "/Brindaro/Brindaro.conf", "w") as f:
        f.write("[General]\nonboarded.v2=true\n")

    def prepare(server):
        subprocess.check_call([f"{b}/bench/bench_make_cache", "--server", server])

    env = dict(os.environ)
    prepare(refused)
    print(f"cache: {os.path.getsize(os.environ['XDG_DATA_HOME'] + '/Brindaro/cache-v2.json') / 1e6:.1f} MB, "
          "10,000 bookings", flush=True)
    offline = [app, "--server", refused]

    failures = []

    def attempt(what, cmd, content):
        try:
            return first_flush(cmd, env, content)
        except RunFailed as e:
            failures.append(f"{what}: {e}")
            print(f"  run aborted, {what}: {e}", flush=True)
            return None

    if args.only in (None, "start"):
        ratios, apps, mins = [], [], []
        for i in range(args.pairs):
            # Alternate which one goes first, so neither always follows the other.
            order = [("app", offline, True), ("minimal", minimal, False)]
            if i % 2:
                order.reverse()
            got = {}
            for what, cmd, content in order:
                run = attempt(what, cmd, content)
                if run:
                    stop(run[1])
                    got[what] = run[0]
            if len(got) == 2:
                apps.append(got["app"]), mins.append(got["minimal"]), ratios.append(got["app"] / got["minimal"])
        if ratios:
            print(f"start to first frame, ms: app {spread(apps)[1]}; minimal window {spread(mins)[1]}")
            r, text = spread(ratios)
            report("start-up to first frame, app / minimal window", f"{r:.2f}x", "<= 1.5x", r <= 1.5)
            print(f"  ratio {text}; {len(ratios)} of {args.pairs} pairs complete", flush=True)

    if args.only == "compare":
        # Two builds of the app, each against the minimal window, in rounds that
        # rotate their order: what a change is worth, measured on the same load.
        other = [os.path.abspath(args.compare), "--server", refused]
        runs = [("app", offline, True), ("other", other, True), ("minimal", minimal, False)]
        ratios = {"app": [], "other": []}
        for i in range(args.pairs):
            got = {}
            for what, cmd, content in runs[i % 3:] + runs[:i % 3]:
                run = attempt(what, cmd, content)
                if run:
                    stop(run[1])
                    got[what] = run[0]
            if len(got) == 3:
                for what in ratios:
                    ratios[what].append(got[what] / got["minimal"])
        if ratios["app"]:
            for what, name in (("app", app), ("other", args.compare)):
                print(f"{name}: ratio {spread(ratios[what])[1]}")
            diffs = [a - o for a, o in zip(ratios["app"], ratios["other"])]
            print(f"app - other, ratio points per round: {spread(diffs)[1]}", flush=True)

    if args.only in (None, "rss"):
        ratios, pairs = [], []
        for _ in range(args.rss_pairs):
            pair = []
            for what, cmd, content in (("app", offline, True), ("minimal", minimal, False)):
                run = attempt(what + " (memory)", cmd, content)
                if not run:
                    break
                p = run[1]
                drain(p)
                time.sleep(args.rss_wait)
                pair.append((status_kib(p.pid, "VmRSS"), status_kib(p.pid, "RssAnon")))
                stop(p)
            if len(pair) == 2:
                ratios.append(pair[0][0] / pair[1][0])
                pairs.append(pair)
        if ratios:
            print("RSS (KiB) app/minimal, anonymous app/minimal: "
                  + "; ".join(f"{a[0]}/{m[0]}, {a[1]}/{m[1]}" for a, m in pairs))
            r, text = spread(ratios)
            report(f"resident memory {args.rss_wait:.0f} s after start, app / minimal", f"{r:.2f}x", "<= 1.6x",
                   r <= 1.6)
            print(f"  ratio {text}", flush=True)

    if args.only in (None, "idle"):
        service = subprocess.Popen([f"{b}/tools/fake-service/brindaro-fake-service", "--token", "bench-token"],
                                   stdout=subprocess.PIPE, text=True)
        base = service.stdout.readline().strip()
        try:
            for label, server, target in (("online", base, 6), ("offline", refused, 60)):
                prepare(server)
                run = attempt(f"app ({label})", [app, "--server", server], True)
                if not run:
                    continue
                p = run[1]
                drain(p)
                time.sleep(args.settle)
                minutes, started, by_name = wakeups(p.pid, args.idle)
                threads = len(os.listdir(f"/proc/{p.pid}/task"))
                going = None
                if label == "online":
                    # The service goes away under the running app: the next
                    # minute holds the first failed poll and the offline banner.
                    stop(service)
                    seconds = []
                    going = wakeups(p.pid, 60, seconds) + (seconds,)
                stop(p)
                per_minute, text = spread(minutes)
                report(f"idle wake-ups per minute, {label} ({threads} threads, {started} started)",
                       f"{per_minute:.1f}", f"<= {target}", per_minute <= target)
                print(f"  per minute {text}: {minutes}; by thread over {len(minutes)} min: "
                      + ", ".join(f"{n} {c}" for n, c in sorted(by_name.items(), key=lambda i: -i[1]) if c),
                      flush=True)
                if going:
                    (count,), started, by_name, seconds = going
                    peak = max(sum(seconds[i:i + 10]) for i in range(len(seconds) - 9))
                    report(f"wake-ups in the minute the service goes away ({started} threads started)",
                           f"{count}", f"<= {args.going_offline}", count <= args.going_offline)
                    print(f"  busiest 10 s: {peak}; by thread: "
                          + ", ".join(f"{n} {c}" for n, c in sorted(by_name.items(), key=lambda i: -i[1]) if c),
                          flush=True)
        finally:
            stop(service)

    if args.only == "phases":
        # Each step's time from launch, app beside the minimal window, as medians
        # of interleaved runs; then what the dynamic loader spends before main.
        steps = {"app": [], "minimal": []}
        for i in range(args.pairs):
            order = [("app", offline, True), ("minimal", minimal, False)]
            if i % 2:
                order.reverse()
            for what, cmd, content in order:
                marks = {}
                try:
                    run = first_flush(cmd, env, content, phases=marks)
                    stop(run[1])
                    steps[what].append(marks)
                except RunFailed as e:
                    failures.append(f"{what} (phases): {e}")
        names = {}
        for marks in steps["app"] + steps["minimal"]:
            for name, ms in marks.items():
                names.setdefault(name, []).append(ms)
        def place(name):
            # The app's order; a step only the minimal window marks goes where it falls.
            for what in ("app", "minimal"):
                got = [m[name] for m in steps[what] if name in m]
                if got:
                    return statistics.median(got)
            return 0.0

        order = sorted(names, key=place)

        def at(what, name):
            got = [m[name] for m in steps[what] if name in m]
            return statistics.median(got) if got else None

        print(f"phases, ms from launch (median of {len(steps['app'])} app and {len(steps['minimal'])} minimal runs);"
              " step = median within a run of the time since the previous row that process marks")
        print(f"{'phase':<34} {'app':>8} {'step':>7}   {'minimal':>8} {'step':>7}")
        last = {"app": None, "minimal": None}
        for name in order:
            cells = []
            for what in ("app", "minimal"):
                t = at(what, name)
                if t is None or "thread" in name:
                    cells.append(f"{t:8.1f} {'':>7}" if t is not None else f"{'':>8} {'':>7}")
                    continue
                prev = last[what]
                gaps = [m[name] - (m[prev] if prev else 0.0) for m in steps[what] if name in m and (not prev or prev in m)]
                cells.append(f"{t:8.1f} {statistics.median(gaps):7.1f}")
                last[what] = name
            print(f"{name:<34} {cells[0]}   {cells[1]}")

        # The dynamic loader's own account of its work before main.
        for what, cmd in (("app", offline), ("minimal", minimal)):
            seen = []
            try:
                run = first_flush(cmd, dict(env, LD_DEBUG="statistics"), False, lines=seen)
                stop(run[1])
            except RunFailed as e:
                failures.append(f"{what} (loader): {e}")
                continue
            stats = {}
            for line in seen:
                m = re.search(r"(total startup time in dynamic loader|time needed for relocation|"
                              r"number of relocations|number of relocations from cache|"
                              r"number of relative relocations|final number of loaded objects):\s*([\d,]+)", line)
                if m:
                    stats.setdefault(m.group(1), int(m.group(2).replace(",", "")))
            print(f"loader, {what}: " + "; ".join(f"{k} {v:,}" for k, v in stats.items()))

    if args.only == "libs":
        # What the first frame maps beyond the minimal window's, and how much of
        # ICU's data it has touched by then.
        seen = {}
        for what, cmd, content in (("app", offline, True), ("minimal", minimal, False)):
            run = attempt(what + " (libraries)", cmd, content)
            if run:
                seen[what] = mapped(run[1].pid)
                stop(run[1])
        if len(seen) == 2:
            extra = sorted(set(seen["app"]) - set(seen["minimal"]))
            print(f"mapped at the first frame by the app only ({len(extra)}):")
            for path in extra:
                print(f"  {path}  {seen['app'][path]} KiB resident")
            for path, kib in sorted(seen["app"].items()):
                if "libicudata" in path:
                    print(f"ICU data resident at the first frame: app {kib} KiB, minimal "
                          f"{seen['minimal'].get(path, 0)} KiB")

    if failures:
        print(f"{len(failures)} run(s) aborted:")
        for f in failures:
            print("  " + f)
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    ap.add_argument("--build", default="build")
    ap.add_argument("--app", help="the app binary (default: the build's)")
    ap.add_argument("--only", choices=("start", "rss", "idle", "libs", "phases", "compare"))
    ap.add_argument("--compare", help="with --only compare: the other app binary")
    ap.add_argument("--pairs", type=int, default=10)
    ap.add_argument("--rss-pairs", type=int, default=3)
    ap.add_argument("--rss-wait", type=float, default=30)
    ap.add_argument("--idle", type=float, default=180, help="seconds, in whole minutes")
    ap.add_argument("--settle", type=float, default=10)
    ap.add_argument("--going-offline", type=int, default=100,
                    help="target for the minute the service goes away: a steady minute and the banner's arrival")
    args = ap.parse_args()
    sys.exit(inner(args) if args.inner else outer(args))


if __name__ == "__main__":
    main()
