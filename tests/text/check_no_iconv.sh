#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The programs read CP932 from their own table, never through iconv: they import no iconv
# function, and kedrow-cli gives the same bytes with glibc's converters out of reach.
#
#   check_no_iconv.sh NM KEDROW_CLI [OTHER_PROGRAM...]
# A cross build sets KEDROW_EMULATOR to the command that runs its programs.
set -euo pipefail
nm=$1
cli=$2
shift 2
fail=0
for program in "$cli" "$@"; do
  if "$nm" -D --undefined-only "$program" | grep -w 'iconv[a-z_]*'; then
    echo "FAIL: $program imports iconv" >&2
    fail=1
  fi
done

# Texts that cross between UTF-8 and CP932 both ways, with no converters to load.
empty=$(mktemp -d)
trap 'rmdir "$empty"' EXIT
run() { GCONV_PATH=$empty ${KEDROW_EMULATOR:-} "$cli" "$@"; }
expect() {  # expected output, arguments...
  local want=$1 got
  shift
  got=$(run "$@") || { echo "FAIL: kedrow-cli $* exits with $?" >&2; fail=1; return; }
  if [ "$got" != "$want" ]; then
    echo "FAIL: kedrow-cli $*: '$got', not '$want'" >&2
    fail=1
  fi
}
expect 303 to-mm 1尺
expect $'0.005\n303.030' to-mm -d 3 5µm 1尺
expect '3尺 3寸 ' from-mm -t 尺寸分厘毛 1000
expect 5′-3\ 1/2″ from-mm -t ft-in-1/16 1612.9
expect 303 to-mm --encoding cp932 $'1\x8e\xda'
exit $fail
