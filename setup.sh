#!/bin/sh
# Installs the Debian packages that building, running and testing need
# (cpp-httplib for the exporter's HTTP server; gpsd for the test of
# gps-forward, which starts it on a port of its own;
# python3-jsonschema for the check of quorvel-cli's JSON against its schema; the
# second-last line: the manual pages, icons, the Debian package and its
# checks; the last: clang and its runtime, libFuzzer, for the fuzz build),
# only those that are missing. Runs apt-get as root, or through sudo.
#
# chrony (for the test of chrony through gpsd and gps-forward) replaces the
# machine's time service when it is installed, and prometheus (for the test of
# the exporter scraped by it) comes with a service of its own, so each is added
# only when CI is set or when asked: --with-time-service, --with-prometheus.
#
# --with-windows (or CI set): the Windows cross build's needs too: MinGW-w64,
# Wine (the `wine` package, whose `wine` command runs the tests), npm, and
# hidapi's source through tools/fetch-hidapi.
set -eu

with_time_service=""
with_prometheus=""
with_windows=""
for argument in "$@"; do
  case "$argument" in
    --with-time-service) with_time_service=yes ;;
    --with-prometheus) with_prometheus=yes ;;
    --with-windows) with_windows=yes ;;
    *)
      echo "usage: setup.sh [--with-time-service] [--with-prometheus] [--with-windows]" >&2
      exit 2
      ;;
  esac
done
if [ -n "${CI:-}" ]; then
  with_time_service=yes
  with_prometheus=yes
  with_windows=yes
fi

packages="g++ cmake make pkg-config qt6-base-dev libhidapi-dev libcli11-dev nlohmann-json3-dev
libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libgl-dev fonts-dejavu-core clang-format git gpsd python3-jsonschema
help2man librsvg2-bin dpkg-dev lintian desktop-file-utils appstream debootstrap
clang libclang-rt-14-dev"
if [ -n "$with_time_service" ]; then
  packages="$packages chrony"
fi
if [ -n "$with_prometheus" ]; then
  packages="$packages prometheus"
fi
if [ -n "$with_windows" ]; then
  packages="$packages g++-mingw-w64-x86-64-posix wine"
  # Any npm will do (Node.js's own packages bring one of their own).
  if ! command -v npm >/dev/null 2>&1; then
    packages="$packages npm"
  fi
fi

# A registry out of reach leaves the Windows build without hidapi, said here
# and by .ci/run, which then skips that build; a tree that does not match its
# checksum stops the set-up.
fetch_hidapi() {
  if [ -n "$with_windows" ]; then
    status=0
    "$(dirname "$0")/tools/fetch-hidapi" || status=$?
    if [ "$status" -eq 3 ]; then
      echo "setup: WARNING: without hidapi's source the Windows cross build cannot be made" >&2
    elif [ "$status" -ne 0 ]; then
      exit "$status"
    fi
  fi
}

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done

if [ -z "$missing" ]; then
  echo "setup: every package is installed"
  fetch_hidapi
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "setup: run as root or install sudo; missing:$missing" >&2
  exit 1
fi

# Installing chrony or prometheus would start its daemon: while the packages are installed,
# a policy-rc.d (Debian's way to hold services back) keeps every service from
# starting, unless the machine has one of its own. The tests start the
# daemons they need themselves.
policy=/usr/sbin/policy-rc.d
own_policy=""
case " $missing " in
  *" chrony "* | *" prometheus "*)
    if [ ! -e "$policy" ]; then
      own_policy=yes
      trap '$as_root rm -f "$policy"' EXIT
      printf '#!/bin/sh\nexit 101\n' | $as_root tee "$policy" >/dev/null
      $as_root chmod 755 "$policy"
    fi
    ;;
esac

echo "setup: installing$missing"
$as_root apt-get update
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
if [ -n "$own_policy" ]; then
  $as_root rm -f "$policy"
  trap - EXIT
fi
fetch_hidapi
