#!/usr/bin/env python3
"""The wait of a client that arrives while the server is under load: THREADS threads each open
a fresh connection, sign in a new player (a write) and close, over and over for SECONDS,
timing from the start of the connect to the end of the answer. Prints "FIRST <count>
<p50 ms> <p99 ms> <max ms> <failures>".

    first_answer.py PORT SECONDS [THREADS]
"""
import http.client
import json
import random
import sys
import threading
import time


def main():
    port, seconds = int(sys.argv[1]), float(sys.argv[2])
    threads = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    waits, failures, lock = [], [0], threading.Lock()
    end = time.monotonic() + seconds

    def probe(index):
        count = 0
        while time.monotonic() < end:
            count += 1
            body = json.dumps({"TitleId": "KEEPF", "CustomId": "first-%s-%d-%d" % (tag, index, count), "CreateAccount": True})
            start = time.monotonic()
            try:
                conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
                conn.request("POST", "/Client/LoginWithCustomID", body, {"Content-Type": "application/json"})
                ok = conn.getresponse().status == 200
                conn.close()
            except OSError:
                ok = False
            with lock:
                if ok:
                    waits.append((time.monotonic() - start) * 1000)
                else:
                    failures[0] += 1

    tag = "%d-%d" % (time.time(), random.randrange(10**9))
    workers = [threading.Thread(target=probe, args=(i,)) for i in range(threads)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    waits.sort()
    pick = lambda q: waits[min(len(waits) - 1, int(q * len(waits)))] if waits else float("nan")
    print("FIRST %d %.2f %.2f %.2f %d" % (len(waits), pick(0.5), pick(0.99), waits[-1] if waits else float("nan"), failures[0]))


main()
