#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The programs read CP932 from their own table, never through iconv: they import no iconv
# function, and kedrow-cli gives the same bytes where iconv_open fails.
#
#   check_no_iconv.sh NM FAILING_ICONV_OPEN MAKE_CP932_TABLE KEDROW_CLI [OTHER_PROGRAM...]
# FAILING_ICONV_OPEN is a library to preload whose iconv_open always fails; MAKE_CP932_TABLE
# (or -) is a program that does use iconv, to show that the preload bites. A cross build sets
# KEDROW_EMULATOR to the command that runs its programs.
set -euo pipefail
nm=$1
failing=$2
iconv_user=$3
cli=$4
shift 4
fail=0
for program in "$cli" "$@"; do
  if "$nm" -D --undefined-only "$program" | grep -w 'iconv[a-z_]*'; then
    echo "FAIL: $program imports iconv" >&2
    fail=1
  fi
done

# qemu-aarch64-static is a static program: the preload reaches only the program it runs. An
# ASan build wants its runtime first, and the preloaded library comes before it.
preloaded() {
  LD_PRELOAD=$failing ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    ${KEDROW_EMULATOR:-} "$@"
}

# The preload bites: the program that takes the table from iconv finds no CP932 (exit 77).
if [ "$iconv_user" != - ]; then
  status=0
  preloaded "$iconv_user" --check /dev/null 2>/dev/null || status=$?
  if [ "$status" != 77 ]; then
    echo "FAIL: iconv_open still works with $failing preloaded (exit $status)" >&2
    fail=1
  fi
fi

# Texts that cross between UTF-8 and CP932 both ways.
run() { preloaded "$cli" "$@"; }
expect() {  # expected output, arguments...
  local want=$1 got status=0
  shift
  got=$(run "$@") || status=$?
  if [ "$status" != 0 ] || [ "$got" != "$want" ]; then
    echo "FAIL: kedrow-cli $*: '$got' (exit $status), not '$want'" >&2
    fail=1
  fi
}
expect 303 to-mm 1尺
expect $'0.005\n303.030' to-mm -d 3 5µm 1尺
expect '3尺 3寸 ' from-mm -t 尺寸分厘毛 1000
expect 5′-3\ 1/2″ from-mm -t ft-in-1/16 1612.9
expect 303 to-mm --encoding cp932 $'1\x8e\xda'
exit $fail
