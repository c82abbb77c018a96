#!/usr/bin/env python3
"""Load test of the games server, on loopback only and bounded in count and time.

Records a few real time trials with the game binary, seeds the database with
stored results (--seed-results, written straight into the tables so that the
reads meet a big board), starts the server, then lets --players players post
--results results (each a real replay, checked by the server) while readers
fetch leaderboards. Prints one JSON line: checks per second per core, p50 and
p99 of the leaderboard reads, whether every accepted result is on its board,
and the server's peak memory. Exits 1 when a result was lost.

  tools/server_load.py --server build/src/server/torquella-server \\
      --game build/src/torquella --players 1000 --results 10000 \\
      --seed-results 1000000 --db sqlite
"""

import argparse
import hashlib
import http.client
import json
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

TRACKS = 5
CARS = 5


def record(game, work):
    """One won time trial per track and car: the replays the players post."""
    out = []
    for track in range(TRACKS):
        for car in range(CARS):
            d = os.path.join(work, f"rec-{track}-{car}")
            os.makedirs(d)
            r = subprocess.run([game, "--headless", "--mode", "time", "--track", str(track), "--car", str(car),
                                "--autoplay", "--quit-after-race", "--data-dir", d],
                               capture_output=True, text=True, timeout=120)
            line = json.loads(r.stdout.strip().splitlines()[-1]) if r.stdout.strip() else {}
            if not line.get("won"):
                continue
            name = [f for f in os.listdir(os.path.join(d, "replays")) if not f.startswith("best-")][0]
            with open(os.path.join(d, "replays", name), "rb") as f:
                data = f.read()
            out.append({"track": track, "car": car, "ms": int(round(line["race_time"] * 1000)), "bytes": data})
    return out


def start_server(server, db, work, workers, cpus):
    cmd = [server, "--port", "0", "--db", db, "--workers", str(workers), "--queue", "100000",
           "--threads", "64", "--connections", "8", "--address-rate", "0", "--player-rate", "0",
           "--signup-rate", "0", "--work-dir", os.path.join(work, "checks")]
    if cpus:
        cmd = ["taskset", "-c", cpus] + cmd
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=open(os.path.join(work, "server.log"), "a"), text=True)
    line = p.stdout.readline()
    if ":" not in line:
        with open(os.path.join(work, "server.log")) as f:
            sys.stderr.write(f.read()[-2000:])
        raise SystemExit("load: the server did not start")
    port = int(line.strip().rsplit(":", 1)[1])
    return p, port


def stop_server(p):
    p.terminate()
    p.wait(timeout=60)


def server_pid(p):
    """The server's own process (taskset execs it, so the same pid)."""
    return p.pid


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def seed(db, count, replay):
    """`count` results of made-up players on every board, and their bests."""
    if count <= 0:
        return
    rng = random.Random(1)
    players = max(1, count // 10)
    digest = hashlib.sha256(replay).hexdigest()
    results = []
    bests = {}
    for i in range(count):
        pid = 1_000_000 + i % players
        mode = 1 if i % 3 else 0
        track = rng.randrange(18)
        car = rng.randrange(5)
        ms = rng.randrange(40_000, 200_000)
        rid = 1_000_000 + i
        results.append((rid, pid, mode, track, car, ms, digest, 0))
        key = (mode, track, pid)
        if key not in bests or ms < bests[key][0]:
            bests[key] = (ms, car, rid)
    best_rows = [(m, t, p, v[0], v[1], v[2]) for (m, t, p), v in bests.items()]
    player_rows = [(1_000_000 + i, f"Seed {i}", hashlib.sha256(str(i).encode()).hexdigest(), 0) for i in range(players)]
    if db.startswith("sqlite:"):
        con = sqlite3.connect(db[7:])
        con.execute("BEGIN")
        con.execute("INSERT OR IGNORE INTO replays (hash, size, bytes) VALUES (?, ?, ?)", (digest, len(replay), replay))
        con.executemany("INSERT INTO players (id, name, token_hash, created_at) VALUES (?, ?, ?, ?)", player_rows)
        con.executemany("INSERT INTO results (id, player_id, mode, track, car, ms, replay_hash, created_at) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)", results)
        con.executemany("INSERT INTO bests (mode, track, player_id, ms, car, result_id) VALUES (?, ?, ?, ?, ?, ?)",
                        best_rows)
        con.commit()
        con.close()
        return

    def copy(table, columns, rows):
        text = "".join("\t".join(str(v) for v in r) + "\n" for r in rows)
        subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", db, "-c",
                        f"COPY {table} ({columns}) FROM STDIN"], input=text, text=True, check=True)
    subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", db, "-c",
                    f"INSERT INTO replays (hash, size, bytes) VALUES ('{digest}', {len(replay)}, "
                    f"decode('{replay.hex()}', 'hex')) ON CONFLICT DO NOTHING"], check=True)
    copy("players", "id, name, token_hash, created_at", player_rows)
    copy("results", "id, player_id, mode, track, car, ms, replay_hash, created_at", results)
    copy("bests", "mode, track, player_id, ms, car, result_id", best_rows)
    # New rows get ids after the seeded ones.
    subprocess.run(["psql", "-q", db, "-c",
                    "SELECT setval('players_id_seq', 10000000); SELECT setval('results_id_seq', 10000000); ANALYZE"],
                   check=True, capture_output=True)


def request(port, method, path, body=None, token=None, ctype="application/json", timeout=120):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    headers = {"Content-Type": ctype}
    if token:
        headers["Authorization"] = "Bearer " + token
    c.request(method, path, body=body, headers=headers)
    r = c.getresponse()
    data = r.read()
    retry = r.getheader("Retry-After")
    c.close()
    return r.status, data, retry


def percentile(values, p):
    if not values:
        return 0.0
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100.0 * (len(s) - 1))))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", required=True)
    ap.add_argument("--game", required=True)
    ap.add_argument("--db", default="sqlite", help="sqlite (a temporary file) or a postgresql:// address")
    ap.add_argument("--players", type=int, default=1000)
    ap.add_argument("--results", type=int, default=10000)
    ap.add_argument("--seed-results", type=int, default=0)
    ap.add_argument("--workers", type=int, default=4, help="replay checks at once (the cores they get)")
    ap.add_argument("--cpus", default="", help="taskset list for the server, e.g. 2-14")
    ap.add_argument("--readers", type=int, default=8)
    ap.add_argument("--seconds", type=float, default=1800, help="the run stops posting after this long")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="torquella-load-")
    try:
        replays = record(args.game, work)
        if not replays:
            print("load: no recording was won", file=sys.stderr)
            return 1
        db = "sqlite:" + os.path.join(work, "load.db") if args.db == "sqlite" else args.db
        if not db.startswith("sqlite:"):
            subprocess.run(["psql", "-q", db, "-c", "DROP SCHEMA public CASCADE; CREATE SCHEMA public"],
                           check=True, capture_output=True)
        p, port = start_server(args.server, db, work, args.workers, args.cpus)
        stop_server(p)  # the schema is there now
        t0 = time.time()
        seed(db, args.seed_results, replays[0]["bytes"])
        seeded = time.time() - t0
        p, port = start_server(args.server, db, work, args.workers, args.cpus)

        players = []
        for i in range(args.players):
            st, data, _ = request(port, "POST", "/v1/players", json.dumps({"name": f"Load {i}"}))
            players.append(json.loads(data)["token"])

        lock = threading.Lock()
        accepted = {}  # (token, track) -> best ms accepted
        counts = {"accepted": 0, "refused": 0, "busy": 0, "failed": 0, "retried": 0}
        reads = []
        done = threading.Event()
        deadline = time.time() + args.seconds
        jobs = [(players[i % args.players], replays[(i // args.players + i) % len(replays)])
                for i in range(args.results)]
        next_job = [0]

        def poster():
            while time.time() < deadline:
                with lock:
                    if next_job[0] >= len(jobs):
                        return
                    token, r = jobs[next_job[0]]
                    next_job[0] += 1
                q = f"/v1/results?mode=time&track={r['track']}&car={r['car']}&ms={r['ms']}"
                tries = 0
                while True:
                    try:
                        st, data, retry = request(port, "POST", q, r["bytes"], token, "application/octet-stream")
                    except OSError:
                        st, retry = 0, None
                    if st == 503:
                        with lock:
                            counts["busy"] += 1
                        time.sleep(0.2)
                        continue
                    # As the game does: no answer or a server error is tried
                    # again a few times (a repeated post of the same replay
                    # is one result), and each such answer is counted.
                    if st in (0, 500) and tries < 4:
                        tries += 1
                        with lock:
                            counts["retried"] += 1
                        sys.stderr.write(f"load: a post answered {st or 'nothing'}; trying again\n")
                        time.sleep(0.5 * tries)
                        continue
                    break
                with lock:
                    if st == 201:
                        counts["accepted"] += 1
                        key = (token, r["track"])
                        accepted[key] = min(accepted.get(key, 1 << 31), r["ms"])
                    elif st == 422:
                        counts["refused"] += 1
                    else:
                        counts["failed"] += 1
                        sys.stderr.write(f"load: a post failed with {st or 'no answer'}\n")

        def reader(n):
            rng = random.Random(n)
            while not done.is_set():
                token = players[rng.randrange(len(players))]
                t = time.perf_counter()
                st, _, _ = request(port, "GET", f"/v1/leaderboards/time/{rng.randrange(TRACKS)}", token=token)
                ms = (time.perf_counter() - t) * 1000.0
                if st == 200:
                    with lock:
                        reads.append(ms)

        posters = [threading.Thread(target=poster) for _ in range(min(64, args.players))]
        readers = [threading.Thread(target=reader, args=(i,)) for i in range(args.readers)]
        start = time.time()
        for t in posters + readers:
            t.start()
        for t in posters:
            t.join()
        elapsed = time.time() - start
        done.set()
        for t in readers:
            t.join()

        # Nothing lost: each player's best accepted time is its row on the board.
        lost = 0
        for (token, track), ms in accepted.items():
            st, data, _ = request(port, "GET", f"/v1/leaderboards/time/{track}", token=token)
            around = json.loads(data).get("around", []) if st == 200 else []
            mine = [row for row in around if row["player"] == json.loads(data).get("player")]
            if not mine or mine[0]["ms"] != ms:
                lost += 1
        memory_kb = peak_rss_kb(server_pid(p))
        stop_server(p)
        out = {
            "db": "sqlite" if db.startswith("sqlite:") else "postgresql",
            "players": args.players, "results_posted": next_job[0], "seeded_results": args.seed_results,
            "seed_seconds": round(seeded, 1), "accepted": counts["accepted"], "refused": counts["refused"],
            "busy_503": counts["busy"], "retried": counts["retried"], "failed": counts["failed"], "seconds": round(elapsed, 1),
            "workers": args.workers,
            "checks_per_second_per_core": round(counts["accepted"] / elapsed / args.workers, 2),
            "reads": len(reads), "read_p50_ms": round(percentile(reads, 50), 2),
            "read_p99_ms": round(percentile(reads, 99), 2), "lost": lost, "server_peak_rss_mb": round(memory_kb / 1024, 1),
        }
        print(json.dumps(out))
        bad = lost or counts["failed"] or counts["refused"]
        if bad or counts["retried"]:
            # What the server said about it, before the folder goes.
            with open(os.path.join(work, "server.log"), errors="replace") as f:
                errors = [line for line in f if "error" in line.lower()]
            sys.stderr.write("".join(errors[-20:]))
        return 1 if bad else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
