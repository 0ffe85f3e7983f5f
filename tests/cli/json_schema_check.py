"""quorvel-cli's --json answers against docs/cli-json.schema.json: every
command on success, and a failure of every kind, on simulated devices.

json_schema_check.py CLI SCHEMA IMAGE CAPTURE FOLDER
"""
import json
import os
import subprocess
import sys

import jsonschema

cli, schema_path, image, capture, folder = sys.argv[1:6]
os.makedirs(folder, exist_ok=True)
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)


def simulation(name, devices):
    path = os.path.join(folder, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"devices": devices}, f)
    return "--simulate=" + path


quick = simulation("quick", [{"reenumeration_ms": 0, "record_write_ms": 0}])
two = simulation("two", [{"serial": "QV0001"}, {"serial": "QV0002", "mode": "bootloader"}])
two_clocks = simulation("two_clocks", [{"serial": "QV0001"}, {"serial": "QV0002"}])
none = simulation("none", [])
denied = simulation("denied", [{"serial": "QV0403", "permission_denied": True}])
timecode = simulation("timecode", [{"settings": {"timecode_on": True}}])
refusing = simulation("refusing", [{"reenumeration_ms": 0, "record_write_ms": 0, "refuse_record": 2}])
leaving = simulation("leaving", [{"unplug_at_ms": 600}])
empty = os.path.join(folder, "empty.bin")
open(empty, "wb").close()
silent = simulation("silent", [{"ubx_replay": empty}])
# A state file that a first run writes, then read-only: the next run cannot save it.
read_only = os.path.join(folder, "read_only_state.json")
if os.path.exists(read_only):
    os.chmod(read_only, 0o644)
    os.remove(read_only)
subprocess.run([cli, "show", "--simulate", "--simulation-state", read_only], capture_output=True, timeout=60,
               check=True)
os.chmod(read_only, 0o444)

# (name, arguments, exit status, the $def of each line: the first one is
# repeated for the lines before the last when there are more).
SUCCESSES = [
    ("list", ["list", "--json", two], 0, ["list"]),
    ("show", ["show", "--json", "--simulate"], 0, ["device"]),
    ("set", ["set", "--json", "--simulate", "--drive", "16mA"], 0, ["device"]),
    ("factory", ["factory", "--json", "--simulate"], 0, ["device"]),
    ("blink", ["blink", "on", "--json", "--simulate"], 0, ["blink"]),
    ("register-write", ["register-write", "1", "2", "--json", "--simulate"], 0, ["registerWrite"]),
    ("plan", ["plan", "--json", "10000000", "364", "77777777.7"], 1, ["planAnswer", "planAnswer"]),
    ("decode", ["decode", "--json", capture], 0, ["decodeMessage", "decodeEnd"]),
    ("update", ["update", "--json", quick, "--image", image], 0, ["updaterProgress", "updaterResult"]),
    ("bootloader", ["bootloader", "--json", quick], 0, ["updaterResult"]),
    ("set-serial", ["set-serial", "QV1234", "--json", "--simulate"], 0, ["updaterResult"]),
    ("status", ["status", "--json", "--simulate"], 0, ["status"]),
]
# (kind, arguments): each ends with that failure.
FAILURES = [
    ("usage", ["show", "--json", "--bogus"]),
    ("usage", ["-j", "shwo"]),
    ("no_device", ["show", "--json", none]),
    ("not_attached", ["show", "--json", "--simulate", "--serial", "NOPE01"]),
    ("several_devices", ["show", "--json", two_clocks]),
    ("several_devices", ["update", "--json", two, "--image", image]),
    ("no_permission", ["show", "--json", denied]),
    ("locked", ["set", "--json", timecode, "--frequency", "25000000"]),
    ("inexact", ["set", "--json", "--simulate", "--frequency", "77777777.7"]),
    ("out_of_range", ["set", "--json", "--simulate", "--frequency", "100"]),
    ("bad_image", ["update", "--json", "--simulate", "--image", empty]),
    ("device_failed", ["update", "--json", refusing, "--image", image]),
    ("read_failed", ["set-serial", "QV1234", "--json", leaving]),
    ("output_failed", ["gps-forward", "--json", "--simulate", "--listen", "192.0.2.1:2947"]),
    ("output_failed", ["exporter", "--json", "--simulate", "--listen", "192.0.2.1:9572"]),
    ("state_not_saved", ["blink", "on", "--json", "--simulate", "--simulation-state", read_only]),
    ("state_not_saved", ["bootloader", "--json", "--simulate", "--simulation-state", read_only]),
    ("timeout", ["status", "--json", silent, "--timeout", "0.5"]),
]

problems = []


def check(name, line, definition):
    try:
        value = json.loads(line)
    except json.JSONDecodeError as e:
        problems.append(f"{name}: not JSON ({e}): {line[:200]}")
        return None
    validator = jsonschema.Draft202012Validator({"$ref": "#/$defs/" + definition, "$defs": schema["$defs"]})
    for error in validator.iter_errors(value):
        problems.append(f"{name}: {definition}: {error.message} in {line[:200]}")
    return value


def run(arguments):
    return subprocess.run([cli] + arguments, capture_output=True, text=True, timeout=120)


for name, arguments, status, definitions in SUCCESSES:
    done = run(arguments)
    if done.returncode != status:
        problems.append(f"{name}: exit status {done.returncode}, expected {status}: {done.stderr}")
    lines = done.stdout.splitlines()
    if not lines:
        problems.append(f"{name}: no output")
    for i, line in enumerate(lines):
        check(name, line, definitions[-1] if i == len(lines) - 1 else definitions[0])

for kind, arguments in FAILURES:
    name = f"{kind} ({' '.join(arguments[:2])})"
    done = run(arguments)
    expected = 2 if kind in ("usage", "several_devices") else 1
    if done.returncode != expected:
        problems.append(f"{name}: exit status {done.returncode}, expected {expected}: {done.stderr}")
    lines = done.stdout.splitlines()
    if not lines:
        problems.append(f"{name}: no JSON on standard output")
        continue
    last = lines[-1]
    definition = "updaterResult" if '"event":"result"' in last else "failure"
    value = check(name, last, definition)
    if value is not None and value.get("error", {}).get("kind") != kind:
        problems.append(f"{name}: kind {value.get('error', {}).get('kind')!r}, expected {kind!r}")


def until_sigterm(name, arguments, definition, lines):
    """The first `lines` lines of a long-running command, each a `definition`;
    then SIGTERM, which ends it by that signal."""
    process = subprocess.Popen([cli] + arguments, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        for i in range(lines):
            check(f"{name} line {i + 1}", process.stdout.readline(), definition)
    finally:
        process.terminate()
        process.wait(timeout=30)
    if process.returncode != -15:
        problems.append(f"{name}: exit status {process.returncode} after SIGTERM, expected -15")


# gps-forward's and the exporter's first line (where they serve); status
# --watch's lines, one per NAV-PVT (one a second).
until_sigterm("gps-forward", ["gps-forward", "--json", "--simulate", "--listen", "127.0.0.1:0"], "gpsForward", 1)
until_sigterm("exporter", ["exporter", "--json", "--simulate", "--listen", "127.0.0.1:0"], "exporter", 1)
until_sigterm("status --watch", ["status", "--watch", "--json", "--simulate"], "status", 2)

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
