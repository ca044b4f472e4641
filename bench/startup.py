#!/usr/bin/env python3
"""Start-up, memory and idle figures of the app against a minimal Qt window.

Run by hand after a Release build:  python3 bench/startup.py --build build
It re-runs itself under Xvfb and a private D-Bus session with a throw-away,
unlocked keyring, writes a 10,000-booking cache and a token, and prints each
figure with its target.  --only start|rss|idle picks one part.
"""
import argparse, os, re, shutil, signal, socket, statistics, subprocess, sys, tempfile, time

FLUSH = re.compile(r"^\s*(\d+\.\d+)\s+Flushing")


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


def first_flush(cmd, env, timeout=20):
    """Milliseconds from launch to the first flushed frame; the process is left running."""
    env = dict(env, QT_LOGGING_RULES="qt.widgets.painting=true", QT_MESSAGE_PATTERN="%{time boot} %{message}")
    t0 = time.clock_gettime(time.CLOCK_MONOTONIC)
    p = subprocess.Popen(cmd, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    deadline = time.monotonic() + timeout
    for line in p.stderr:
        m = FLUSH.match(line)
        if m:
            return (float(m.group(1)) - t0) * 1000.0, p
        if time.monotonic() > deadline:
            break
    stop(p)
    raise RuntimeError("no frame flushed: " + " ".join(cmd))


def stop(p):
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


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


def thread_switches(pid):
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[tid] = int(line.split()[1])
        except FileNotFoundError:
            pass
    return counts


def wakeups(pid, seconds):
    """Voluntary context switches of all threads over `seconds`, sampled each
    second so that a thread which ends in between still counts."""
    last = thread_switches(pid)
    total, started = 0, set()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        time.sleep(1)
        now = thread_switches(pid)
        for tid, count in now.items():
            if tid not in last:
                started.add(tid)
            total += count - last.get(tid, 0)
        last.update(now)
    return total, len(started)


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

    if args.only in (None, "start"):
        ratios, apps, mins = [], [], []
        for _ in range(args.pairs):
            a, p = first_flush(offline, env)
            stop(p)
            m, q = first_flush(minimal, env)
            stop(q)
            apps.append(a), mins.append(m), ratios.append(a / m)
        print(f"start to first frame: app median {statistics.median(apps):.0f} ms, "
              f"minimal window {statistics.median(mins):.0f} ms ({args.pairs} pairs)")
        r = statistics.median(ratios)
        report("start-up to first frame, app / minimal window", f"{r:.2f}x", "<= 1.5x", r <= 1.5)

    if args.only in (None, "rss"):
        ratios, anon = [], []
        for _ in range(args.rss_pairs):
            pair = []
            for cmd in (offline, minimal):
                _, p = first_flush(cmd, env)
                drain(p)
                time.sleep(args.rss_wait)
                pair.append((status_kib(p.pid, "VmRSS"), status_kib(p.pid, "RssAnon")))
                stop(p)
            ratios.append(pair[0][0] / pair[1][0])
            anon.append((pair[0][1], pair[1][1], pair[0][0], pair[1][0]))
        print("RSS (KiB) app/minimal, anonymous app/minimal: "
              + "; ".join(f"{a[2]}/{a[3]}, {a[0]}/{a[1]}" for a in anon))
        r = statistics.median(ratios)
        report(f"resident memory {args.rss_wait:.0f} s after start, app / minimal", f"{r:.2f}x", "<= 1.6x", r <= 1.6)

    if args.only in (None, "idle"):
        service = subprocess.Popen([f"{b}/tools/fake-service/brindaro-fake-service", "--token", "bench-token"],
                                   stdout=subprocess.PIPE, text=True)
        base = service.stdout.readline().strip()
        try:
            for label, server, target in (("online", base, 6), ("offline", refused, 60)):
                prepare(server)
                _, p = first_flush([app, "--server", server], env)
                drain(p)
                time.sleep(args.settle)
                count, started = wakeups(p.pid, args.idle)
                threads = len(os.listdir(f"/proc/{p.pid}/task"))
                stop(p)
                per_minute = count * 60.0 / args.idle
                report(f"idle wake-ups per minute, {label} ({threads} threads, {started} started)",
                       f"{per_minute:.1f}", f"<= {target}", per_minute <= target)
        finally:
            stop(service)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    ap.add_argument("--build", default="build")
    ap.add_argument("--app", help="the app binary (default: the build's)")
    ap.add_argument("--only", choices=("start", "rss", "idle"))
    ap.add_argument("--pairs", type=int, default=10)
    ap.add_argument("--rss-pairs", type=int, default=3)
    ap.add_argument("--rss-wait", type=float, default=30)
    ap.add_argument("--idle", type=float, default=120)
    ap.add_argument("--settle", type=float, default=10)
    args = ap.parse_args()
    sys.exit(inner(args) if args.inner else outer(args))


if __name__ == "__main__":
    main()
