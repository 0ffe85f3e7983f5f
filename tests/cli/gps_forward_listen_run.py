#!/usr/bin/env python3
"""gps-forward --listen on the default simulated device, as a program, with a
loopback client: the first line names the port, the client gets whole UBX
frames with valid checksums, SIGINT ends the bridge as the window's close
does, and the request log (its times and input reads left out, which depend
on the machine's pace) is the expected one.

usage: gps_forward_listen_run.py STATUS LOG EXPECTED_LOG COMMAND...
STATUS: the exit status SIGINT gives: -2 (killed by it) on POSIX, 58 under
Wine (STATUS_CONTROL_C_EXIT, 0xC000013A, as its low byte)."""
import os
import re
import select
import signal
import socket
import subprocess
import sys
import time

FRAMES = 5


def frames(data):
    """The whole UBX frames at the start of `data` with valid checksums, and what follows."""
    found = []
    while len(data) >= 8:
        if data[0:2] != b"\xb5\x62":
            raise SystemExit(f"not a UBX frame: {data[:8].hex()}")
        length = data[4] | data[5] << 8
        if len(data) < 8 + length:
            break
        a = b = 0
        for byte in data[2 : 6 + length]:
            a = (a + byte) & 0xFF
            b = (b + a) & 0xFF
        if data[6 + length : 8 + length] != bytes([a, b]):
            raise SystemExit(f"bad checksum in {data[: 8 + length].hex()}")
        found.append(data[: 8 + length])
        data = data[8 + length :]
    return found, data


def main():
    status, log, expected_log, command = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
    bridge = subprocess.Popen(
        command + ["gps-forward", "--listen", "127.0.0.1:0", "--simulate", "--simulation-log", log],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
        # A group of its own, ended whole at the end, whatever the program left.
        start_new_session=True)
    try:
        if not select.select([bridge.stdout], [], [], 30)[0]:
            raise SystemExit("no first line in 30 s")
        first = bridge.stdout.readline().decode()
        match = re.fullmatch(r"tcp://127\.0\.0\.1:(\d+)\n", first)
        if not match:
            raise SystemExit(f"first line {first!r}, not tcp://127.0.0.1:PORT")
        client = socket.create_connection(("127.0.0.1", int(match.group(1))), timeout=10)
        got, rest = [], b""
        deadline = time.monotonic() + 20
        while len(got) < FRAMES and time.monotonic() < deadline:
            chunk = client.recv(4096)
            if not chunk:
                raise SystemExit("the bridge closed the connection")
            more, rest = frames(rest + chunk)
            got += more
        if len(got) < FRAMES:
            raise SystemExit(f"{len(got)} frames in 20 s, {FRAMES} expected")
        bridge.send_signal(signal.SIGINT)
        ended = bridge.wait(timeout=10)
        client.close()
    finally:
        try:
            os.killpg(bridge.pid, signal.SIGKILL)  # whatever is left of the group
        except ProcessLookupError:
            pass
        bridge.wait()
    if ended != status:
        raise SystemExit(f"exit status {ended}, expected {status}: {bridge.stderr.read().decode()}")
    with open(log) as f:
        lines = [re.sub(r"^[0-9]+\.[0-9]+ ms ", "", line) for line in f]
    requests = "".join(line for line in lines if " ReadInput " not in line)
    with open(expected_log) as f:
        expected = f.read()
    if requests != expected:
        raise SystemExit(f"request log\n{requests}\nexpected\n{expected}")
    print(f"{len(got)} frames, ended by SIGINT with status {ended}, the request log as expected")


if __name__ == "__main__":
    main()
