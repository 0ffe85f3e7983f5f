#!/bin/bash
# update_into_closed_pipe.sh CLI IMAGE FOLDER
# quorvel-cli update whose output is read by `head -c 1`, which leaves at
# once: the transfer goes on to its end, the device comes back with the new
# firmware, the state file is written, and the exit status (1) says that the
# output failed.
set -u
cli=$1 image=$2 folder=$3
mkdir -p "$folder"
state=$folder/closed_pipe_state.json
simulation=$folder/closed_pipe_device.json
rm -f "$state"
# 770 records of 1 ms each: the reader is gone long before the end.
echo '{"devices": [{"reenumeration_ms": 0, "record_write_ms": 1}]}' >"$simulation"
"$cli" update --simulate="$simulation" --simulation-state "$state" --image "$image" 2>"$folder/closed_pipe_err.txt" |
  head -c 1 >/dev/null
status=${PIPESTATUS[0]}
if [ "$status" -ne 1 ]; then
  echo "exit status $status, expected 1"
  cat "$folder/closed_pipe_err.txt"
  exit 1
fi
grep -q '"firmware": 281' "$state" && grep -q '"mode": "application"' "$state" || {
  echo "the state file does not hold the updated device:"
  cat "$state"
  exit 1
}
grep -q "standard output could not be written" "$folder/closed_pipe_err.txt" || {
  echo "no word of the failed output:"
  cat "$folder/closed_pipe_err.txt"
  exit 1
}
