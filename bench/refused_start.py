#!/usr/bin/env python3
"""How long a start refused beside a hung Brindaro takes to end (goal: 10 s each).

Run by hand after a build:  python3 bench/refused_start.py --build build
It re-runs itself in a private D-Bus session with a throw-away home, starts
the app offscreen, waits until the app's lock file names it, stops it
(SIGSTOP) so it cannot answer, then starts --starts copies at once, each of
which must end with 1 and "Brindaro is already running but is not
responding.".  --busy keeps every core busy meanwhile; --rounds repeats.
Prints each round's median and slowest start against the goal.
"""
import argparse, os, shutil, signal, statistics, subprocess, sys, tempfile, time

GOAL_S = 10.0
MESSAGE = "Brindaro is already running but is not responding."


def outer():
    home = tempfile.mkdtemp(prefix="brindaro-refused-")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
               XDG_RUNTIME_DIR=home + "/run", QT_QPA_PLATFORM="offscreen")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    for d in ("data", "config", "run"):
        os.makedirs(f"{home}/{d}", mode=0o700)
    try:
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inner"]
                               + sys.argv[1:], env=env)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def lock_holder(path):
    try:
        with open(path) as f:
            return int(f.readline().strip() or 0)
    except (OSError, ValueError):
        return 0


def wait_for(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return False


def one_round(app, starts, busy):
    lock = os.environ["XDG_DATA_HOME"] + "/Brindaro/instance.lock"
    first = subprocess.Popen([app], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    load = []
    try:
        if not wait_for(lambda: lock_holder(lock) == first.pid, 60):
            raise RuntimeError("the first instance never held its data folder")
        first.send_signal(signal.SIGSTOP)
        if busy:
            load = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(os.cpu_count() or 1)]
        began = time.monotonic()
        seconds = [subprocess.Popen([app, "--server", "http://127.0.0.1:1"], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, text=True) for _ in range(starts)]
        took = [None] * starts
        while None in took:
            if time.monotonic() - began > 120:
                for p in seconds:
                    p.kill()
                raise RuntimeError("a refused start did not end within 120 s")
            for i, p in enumerate(seconds):
                if took[i] is None and p.poll() is not None:
                    took[i] = time.monotonic() - began
            time.sleep(0.01)
        for p in seconds:
            err = p.stderr.read()
            if p.returncode != 1 or MESSAGE not in err:
                raise RuntimeError(f"a refused start ended with {p.returncode}: {err.strip()}")
        return took
    finally:
        for p in load:
            p.kill()
        first.send_signal(signal.SIGCONT)
        first.kill()
        first.wait()


def inner(args):
    app = os.path.abspath(args.app or f"{args.build}/src/brindaro")
    worst = 0.0
    for r in range(args.rounds):
        took = one_round(app, args.starts, args.busy)
        worst = max(worst, max(took))
        print(f"round {r + 1}: {args.starts} starts{' on busy cores' if args.busy else ''}: "
              f"median {statistics.median(took):.2f} s, slowest {max(took):.2f} s", flush=True)
    print(f"slowest refused start {worst:.2f} s   goal {GOAL_S:.0f} s   {'met' if worst <= GOAL_S else 'NOT met'}")
    return 0 if worst <= GOAL_S else 1


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--app", help="the app binary (default: BUILD/src/brindaro)")
    ap.add_argument("--starts", type=int, default=20)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--busy", action="store_true")
    ap.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    args = ap.parse_args()
    sys.exit(inner(args) if args.inner else outer())


if __name__ == "__main__":
    main()
