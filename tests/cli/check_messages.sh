#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kedrow-cli (and kedrow --help) in the user's language: Japanese under a Japanese locale,
# English under C, also when LANGUAGE asks for Japanese there, as gettext has it. What a script
# reads never changes: the results, the target list and the exit statuses are byte for byte the
# same in every locale.
#
#   check_messages.sh KEDROW_CLI [KEDROW]   (KEDROW: the window's program, when it is built)
set -uo pipefail

cli=$1
window=${2:-}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A Japanese locale the test can rely on; without one, a passing test would prove nothing.
if [ "$(LC_ALL=ja_JP.UTF-8 locale charmap 2>/dev/null)" != UTF-8 ] ||
  [ "$(LC_ALL=ja_JP.UTF-8 locale 2>&1 >/dev/null)" != "" ]; then
  echo "FAIL: the locale ja_JP.UTF-8 is not installed (scripts/install-deps generates it)" >&2
  exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Runs kedrow-cli under an environment (env's words) on an input; leaves out, err and status.
# The input comes from a file, not a pipe: a kedrow-cli given TEXT arguments never reads it,
# and a writer into a pipe nobody reads dies of SIGPIPE, whose 141 pipefail would report.
run() {  # name, input, env words..., --, arguments...
  local name=$1 input=$2
  shift 2
  local environment=()
  while [ "$1" != "--" ]; do
    environment+=("$1")
    shift
  done
  shift
  printf '%s' "$input" >"$tmp/$name.in"
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u LANG "${environment[@]}" \
    "$cli" "$@" <"$tmp/$name.in" >"$tmp/$name.out" 2>"$tmp/$name.err"
  echo $? >"$tmp/$name.status"
}

japanese=(LANG=ja_JP.UTF-8)
english=(LANG=C)
c_with_language=(LANG=C LANGUAGE=ja)
locales=(japanese english c_with_language)

# Commands whose output scripts read, with warnings and errors among them.
overflowing=$(printf '9%.0s' {1..320})  # beyond the double range
commands=(
  "5|from-mm -t in -d 2 -r halfup 25.4 1,234.5mm -5 1e3"
  "1m50cm\n5 furlongs\n1 尺\n1.2.3\n|to-mm -d 3 -r roundup"
  "|convert -t ft-in-1/16 1丈2尺3寸 ${overflowing}m"
  "|targets"
  "a,1m,c\nb\n\"x\n|convert -t cm -d 1 --field 2 --delimiter ,"
  "|to-mm --strict 5 12furlongs 7"
  "|from-mm -d 12 5"
  "|from-mm --target=no-such-unit 5"
  "|to-mm --field 0"
  "|frobnicate"
)
for i in "${!commands[@]}"; do
  input=${commands[$i]%%|*}
  read -r -a arguments <<<"${commands[$i]#*|}"
  for locale in "${locales[@]}"; do
    declare -n words=$locale
    run "$i.$locale" "$(printf "$input")" "${words[@]}" -- "${arguments[@]}"
  done
  for locale in english c_with_language; do
    cmp -s "$tmp/$i.japanese.out" "$tmp/$i.$locale.out" ||
      fail "${commands[$i]#*|}: the output under $locale differs from the Japanese one"
    cmp -s "$tmp/$i.japanese.status" "$tmp/$i.$locale.status" ||
      fail "${commands[$i]#*|}: exit status $(cat "$tmp/$i.$locale.status") under $locale," \
        "$(cat "$tmp/$i.japanese.status") under ja_JP.UTF-8"
  done
  # LANGUAGE counts for nothing under the C locale: the very words of C.
  cmp -s "$tmp/$i.english.err" "$tmp/$i.c_with_language.err" ||
    fail "${commands[$i]#*|}: LANGUAGE=ja changed the messages under LANG=C"
done

# The words themselves, in either language.
expect_line() {  # file, line
  grep -qxF -- "$2" "$1" || { fail "$1 lacks the line: $2"; sed 's/^/  | /' "$1" >&2; }
}
expect_line "$tmp/1.english.err" "kedrow-cli: line 2: 'furlongs' is not a unit; read as millimetres"
expect_line "$tmp/1.japanese.err" "kedrow-cli: 2 行目：「furlongs」は単位ではないため、mm とみなしました"
expect_line "$tmp/2.japanese.err" "kedrow-cli: 2 行目：浮動小数点数のオーバーフロー"
expect_line "$tmp/4.japanese.err" \
  "kedrow-cli: 2 行目：フィールド 2 がないため（フィールドは 1 個）、そのまま写しました"
expect_line "$tmp/6.english.err" "kedrow-cli: DIGITS must be 0 to 9, not '12'"
expect_line "$tmp/6.japanese.err" "kedrow-cli: DIGITS には 0 から 9 を指定します（'12' は指定できません）"
expect_line "$tmp/6.japanese.err" "詳しくは 'kedrow-cli --help' を実行してください。"
expect_line "$tmp/9.japanese.err" "kedrow-cli: 'frobnicate' というコマンドはありません"
expect_status() {  # command index, status
  [ "$(cat "$tmp/$1.japanese.status")" = "$2" ] ||
    fail "${commands[$1]#*|}: exit status $(cat "$tmp/$1.japanese.status"), want $2"
}
expect_status 0 0
expect_status 2 1
expect_status 5 1
expect_status 6 2
expect_status 9 2

# The C library's words for a failure are Japanese and UTF-8 too, whatever LC_CTYPE says.
env -u LC_ALL -u LANGUAGE LANG=ja_JP.UTF-8 "$cli" from-mm 5 >/dev/full 2>"$tmp/full.err"
expect_line "$tmp/full.err" "kedrow-cli: 書き込みエラー: デバイスに空き領域がありません"

# The help in each language, whose lines fit an 80-column terminal (a full-width character
# takes two columns); the options and commands are named as they are typed in both.
help_in() {  # program, environment words...
  local program=$1
  shift
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u LANG "$@" "$program" --help
}
check_help() {  # name, program
  local name=$1 program=$2
  help_in "$program" LANG=C >"$tmp/$name.help.en" || fail "$name --help under LANG=C failed"
  help_in "$program" LANG=ja_JP.UTF-8 >"$tmp/$name.help.ja" || fail "$name --help under ja_JP.UTF-8 failed"
  help_in "$program" LANG=C LANGUAGE=ja >"$tmp/$name.help.c_ja"
  cmp -s "$tmp/$name.help.en" "$tmp/$name.help.c_ja" || fail "$name --help: LANGUAGE=ja counted under LANG=C"
  grep -q '^Usage: ' "$tmp/$name.help.en" || fail "$name --help under LANG=C is not in English"
  grep -q '^使い方：' "$tmp/$name.help.ja" || fail "$name --help under ja_JP.UTF-8 is not in Japanese"
  local language widest
  for language in en ja; do
    widest=$(LC_ALL=ja_JP.UTF-8 wc -L <"$tmp/$name.help.$language")
    [ "$widest" -le 80 ] || fail "$name --help ($language) has a line $widest columns wide"
  done
  local option
  for option in $(grep -oE -- '(^|[ ,[])--?[a-z][a-z-]*' "$tmp/$name.help.en" | grep -oE -- '--?[a-z][a-z-]*' | sort -u); do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" "$tmp/$name.help.ja" ||
      fail "$name --help in Japanese does not name $option"
  done
}
check_help kedrow-cli "$cli"
if [ -n "$window" ]; then
  check_help kedrow "$window"
  # The window's program answers before Qt starts; its version line is the same everywhere.
  [ "$(LANG=ja_JP.UTF-8 "$window" --version)" = "$(LANG=C "$window" --version)" ] ||
    fail "kedrow --version changes with the locale"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "messages checked under ja_JP.UTF-8, C and C with LANGUAGE=ja"
