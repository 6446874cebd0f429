#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kedrow-cli's words in the terminal's own character set: under ja_JP.eucJP and ja_JP.SJIS the
# messages, the usage and the help are EUC-JP or Shift_JIS (iconv, not the program, checks
# them), a character the set lacks is '?', and the results stay in the --encoding chosen. So is
# kedrow --help.
#
#   check_terminal_codeset.sh KEDROW_CLI [KEDROW]   (KEDROW: the window's program, when built)
set -uo pipefail

cli=$1
window=${2:-}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for locale in ja_JP.eucJP ja_JP.SJIS; do
  if [ -n "$(LC_ALL=$locale locale 2>&1 >/dev/null)" ]; then
    echo "FAIL: the locale $locale is not installed (scripts/install-deps generates it)" >&2
    exit 1
  fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Runs kedrow-cli under a locale on an input: leaves out, err and status.
run() {  # name, input, locale, arguments...
  local name=$1 input=$2 locale=$3
  shift 3
  printf "$input" | env -u LC_MESSAGES -u LANGUAGE -u LANG LC_ALL="$locale" "$cli" "$@" \
    >"$tmp/$name.out" 2>"$tmp/$name.err"
  echo $? >"$tmp/$name.status"
}

# The bytes of a file as a character set has them, in UTF-8; fails on bytes outside the set.
decoded() {  # file, charset
  iconv -f "$2" -t UTF-8 "$1" || fail "$1 is not $2"
}

input='12 furlongs\n1\xe5\xb0\xba\n\xc2\xbdin\n'
run utf8 "$input" ja_JP.UTF-8 to-mm -d 1
run c "$input" C to-mm -d 1
for pair in ja_JP.eucJP:EUC-JP ja_JP.SJIS:SHIFT_JIS; do
  locale=${pair%%:*} charset=${pair#*:}
  run "$charset" "$input" "$locale" to-mm -d 1
  # Results never follow the locale, nor does the status.
  cmp -s "$tmp/$charset.out" "$tmp/utf8.out" || fail "$locale: the results differ from ja_JP.UTF-8's"
  cmp -s "$tmp/$charset.status" "$tmp/utf8.status" || fail "$locale: another exit status"
  # The same words in the locale's bytes; '½' has no place in JIS X 0208, so it is '?' in both.
  decoded "$tmp/$charset.err" "$charset" >"$tmp/$charset.err.utf8"
  cmp -s "$tmp/$charset.err.utf8" "$tmp/utf8.err" ||
    fail "$locale: the messages are not ja_JP.UTF-8's in $charset: $(cat "$tmp/$charset.err.utf8")"
  grep -qF "1 行目：「furlongs」は単位ではないため" "$tmp/$charset.err.utf8" ||
    fail "$locale: no Japanese message"
  # CP932 results under --encoding cp932 are the same bytes in every locale.
  run "$charset.cp932" '1\x8e\xda\n' "$locale" to-mm --encoding cp932
  [ "$(cat "$tmp/$charset.cp932.out")" = "303" ] || fail "$locale: --encoding cp932 gave $(cat "$tmp/$charset.cp932.out")"
  # A quoted text the set lacks: the message shows '?' rather than bytes of another set.
  run "$charset.quoted" '' "$locale" from-mm -t '½'
  decoded "$tmp/$charset.quoted.err" "$charset" | head -1 >"$tmp/$charset.quoted.line"
  [ "$(cat "$tmp/$charset.quoted.line")" = "kedrow-cli: '?' という換算先はありません（'kedrow-cli targets' を参照してください）" ] ||
    fail "$locale: $(cat "$tmp/$charset.quoted.line")"
  # The help and the usage in the locale's bytes too; LANGUAGE chooses the language as ever.
  env -u LC_MESSAGES -u LANGUAGE -u LANG LC_ALL="$locale" "$cli" --help >"$tmp/$charset.help"
  decoded "$tmp/$charset.help" "$charset" | grep -q '^使い方：' || fail "$locale: --help is not Japanese $charset"
  env -u LC_MESSAGES -u LANG LC_ALL="$locale" LANGUAGE=en "$cli" --help >"$tmp/$charset.help.en"
  grep -q '^Usage: ' "$tmp/$charset.help.en" || fail "$locale with LANGUAGE=en: --help is not English"
  if [ -n "$window" ]; then
    env -u LC_MESSAGES -u LANGUAGE -u LANG LC_ALL="$locale" "$window" --help >"$tmp/$charset.window"
    decoded "$tmp/$charset.window" "$charset" | grep -q '^使い方：' ||
      fail "$locale: kedrow --help is not Japanese $charset"
  fi
  env -u LC_MESSAGES -u LANGUAGE -u LANG LC_ALL="$locale" "$cli" frobnicate 2>"$tmp/$charset.usage"
  decoded "$tmp/$charset.usage" "$charset" | grep -qF "'frobnicate' というコマンドはありません" ||
    fail "$locale: the usage error is not Japanese $charset"
done
# Japanese words, EUC-JP terminal: LC_MESSAGES and LC_CTYPE from different locales.
printf '12 furlongs\n' | env -u LC_ALL -u LANGUAGE -u LANG LC_MESSAGES=ja_JP.UTF-8 \
  LC_CTYPE=ja_JP.eucJP "$cli" to-mm 2>"$tmp/mixed.err" >/dev/null
decoded "$tmp/mixed.err" EUC-JP | grep -qF "1 行目" || fail "LC_CTYPE=ja_JP.eucJP: the messages are not EUC-JP"
# The C locale names no character set: the quoted text goes out as it came.
grep -qF "'?'" "$tmp/c.err" || fail "C: $(cat "$tmp/c.err")"
run c.quoted '' C from-mm -t '尺x'
grep -qF "'尺x'" "$tmp/c.quoted.err" || fail "C: the quoted text changed: $(cat "$tmp/c.quoted.err")"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "messages checked under ja_JP.eucJP and ja_JP.SJIS"
