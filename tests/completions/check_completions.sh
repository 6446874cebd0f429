#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Loads the completion scripts of kedrow-cli (and of kedrow, the window) into one
# shell and checks what Tab offers after each command line of a table: commands,
# options per command, every target (the 44, then the 鯨 ones) by alias and by label, rules, encodings,
# file names only after a redirection.
#
#   check_completions.sh SHELL KEDROW_CLI GENERATED_DIR SOURCE_DIR GUI
#
# SHELL is bash, zsh or fish; GENERATED_DIR holds the built kedrow-cli scripts,
# SOURCE_DIR the window's; GUI is 1 when the window is built. Exits 77 (skipped)
# when SHELL is not installed.
set -uo pipefail

shell=$1
cli=$(realpath "$2")
generated=$(realpath "$3")
source_dir=$(realpath "$4")
gui=$5
here=$(cd "$(dirname "$0")" && pwd)

command -v "$shell" >/dev/null || {
  echo "$shell is not installed (scripts/install-deps installs it): skipped"
  exit 77
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The only file name there is to offer.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
: >lengths.txt

all_targets=$("$cli" targets | awk -F '\t' '{ print $3; if ($2 != $3) print $2 }' | tr '\n' ' ')
[ "$(wc -w <<<"$all_targets")" -ge 44 ] || {
  echo "FAIL: '$cli targets' listed too few targets" >&2
  exit 1
}

# A command's options as kedrow-cli's option table has them (the build wrote the table beside
# the scripts it rendered from it): the very source of the completions, no list of our own.
options_of() {
  awk -v command="$1" '$1 == command { $1 = ""; sub(/^ /, ""); print }' "$generated/kedrow-cli.options"
}
[ "$(options_of from-mm | wc -w)" -ge 10 ] || {
  echo "FAIL: $generated/kedrow-cli.options lists too few options" >&2
  exit 1
}
# The table itself: to-mm takes no target, targets takes no conversion's option.
[[ " $(options_of to-mm) " != *" --target "* ]] || fail "to-mm takes --target in the table"
[[ " $(options_of targets) " != *" --digits "* ]] || fail "targets takes --digits in the table"

# What is typed before Tab | every candidate Tab offers, in any order.
cases=(
  'kedrow-cli |calc convert from-mm help table targets to-mm'
  'kedrow-cli -|-h --help --version'
  "kedrow-cli from-mm -|$(options_of from-mm)"
  "kedrow-cli calc -|$(options_of calc)"
  "kedrow-cli table -|$(options_of table)"
  # to-mm writes millimetres: no target.
  "kedrow-cli to-mm --|$(options_of to-mm | tr ' ' '\n' | grep -- '^--' | tr '\n' ' ')"
  "kedrow-cli targets -|$(options_of targets)"
  "kedrow-cli from-mm -t |$all_targets"
  'kedrow-cli convert -t ft-in-1/|ft-in-1/1 ft-in-1/2 ft-in-1/4 ft-in-1/8 ft-in-1/16 ft-in-1/32 ft-in-1/64 ft-in-1/128 ft-in-1/256'
  # The labels: the one with parentheses must arrive quoted so that it reads back.
  'kedrow-cli convert --target ′-″|′-″(.) ′-″1/1 ′-″1/2 ′-″1/4 ′-″1/8 ′-″1/16 ′-″1/32 ′-″1/64 ′-″1/128 ′-″1/256'
  'kedrow-cli from-mm --target 尺|尺 尺寸分厘毛'
  'kedrow-cli from-mm --target=sha|shaku shaku-mo'
  'kedrow-cli from-mm -tsha|shaku shaku-mo'
  'kedrow-cli convert -t kujira|kujira-shaku kujira-shaku-rin kujira-sun'
  'kedrow-cli to-mm -t |'
  'kedrow-cli to-mm -r |truncate roundup halfup'
  'kedrow-cli convert --digits |0 1 2 3 4 5 6 7 8 9'
  'kedrow-cli targets --encoding=|utf-8 cp932'
  'kedrow-cli to-mm --delimiter |, ;'
  "kedrow-cli from-mm -j |$(seq 0 "$(nproc)" | tr '\n' ' ')"
  # TEXTs are lengths, not file names; after -- everything is a TEXT.
  'kedrow-cli to-mm 1m50cm |'
  'kedrow-cli from-mm -- -|'
  'kedrow-cli to-mm < |lengths.txt'
)
if [ "$gui" = 1 ]; then
  cases+=(
    'kedrow |lengths.txt'
    'kedrow --|--help --version'
    'kedrow -- -|'
  )
fi
lines=()
for c in "${cases[@]}"; do lines+=("${c%%|*}"); done

# Each driver prints, for every line, what its shell offers, one candidate a line,
# each list ending with "--".
bash_candidates() {
  bash --norc --noprofile -c '
    compopt() { :; }  # only a real completion may change how readline inserts
    source "$1" && source "$2" || exit 1
    shift 2
    for line; do
      # Split as readline does for these lines: at blanks and around "=".
      read -ra COMP_WORDS <<<"${line//=/ = }"
      [[ $line == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMPREPLY=()
      "$(complete -p "${COMP_WORDS[0]}" | sed -E "s/.* -F ([^ ]+) .*/\1/")"
      # What the shell reads back from each inserted candidate.
      for reply in "${COMPREPLY[@]}"; do eval "printf \"%s\\n\" $reply"; done
      echo --
    done' _ "$generated/kedrow-cli.bash" "$source_dir/kedrow.bash" "$@"
}
zsh_candidates() {
  printf '%s\n' "$@" | zsh -f "$here/zsh_candidates.zsh" "$generated" "$source_dir"
}
fish_candidates() {
  fish --no-config -c '
    source $argv[1]; and source $argv[2]; or exit 1
    for line in $argv[3..-1]
      complete --do-complete $line | string replace -r "\t.*" ""
      printf "%s\n" --
    end' "$generated/kedrow-cli.fish" "$source_dir/kedrow.fish" "$@"
}

# The scripts parse, and loading them registers the completions.
case $shell in
  bash)
    for f in "$generated/kedrow-cli.bash" "$source_dir/kedrow.bash"; do
      bash -n "$f" || fail "bash -n $f"
    done
    for command in kedrow-cli kedrow; do
      bash --norc --noprofile -c 'source "$1"; source "$2"; complete -p "$3"' _ \
        "$generated/kedrow-cli.bash" "$source_dir/kedrow.bash" "$command" >/dev/null ||
        fail "sourcing the bash scripts registers no completion for $command"
    done
    ;;
  zsh)
    for f in "$generated/_kedrow-cli" "$source_dir/_kedrow"; do
      zsh -n "$f" || fail "zsh -n $f"
    done
    ;;
  fish)
    for f in "$generated/kedrow-cli.fish" "$source_dir/kedrow.fish"; do
      fish --no-execute "$f" || fail "fish --no-execute $f"
    done
    ;;
esac

mapfile -t output < <(LC_ALL=C.UTF-8 "${shell}_candidates" "${lines[@]}")
i=0
for c in "${cases[@]}"; do
  line=${c%%|*}
  want=$(tr ' ' '\n' <<<"${c#*|}" | sed '/^$/d' | LC_ALL=C sort -u)
  # A value joined to its option ("-tsha", "--target=sha") comes back with the
  # option in front in some shells: compare the values.
  last=${line##* }
  prefix=
  [[ $last == --*=* ]] && prefix=${last%%=*}=
  [[ $last == -[a-z]?* && $last != --* ]] && prefix=${last:0:2}
  got=()
  while [ $i -lt ${#output[@]} ] && [ "${output[i]}" != -- ]; do
    got+=("${output[i]#"$prefix"}")
    i=$((i + 1))
  done
  if [ $i -ge ${#output[@]} ]; then
    fail "$shell gave no list for '$line'"
    break
  fi
  i=$((i + 1))
  got_sorted=$(printf '%s\n' "${got[@]}" | sed '/^$/d' | LC_ALL=C sort -u)
  [ "$got_sorted" = "$want" ] ||
    fail "$shell after '$line': got {$(echo $got_sorted)}, want {$(echo $want)}"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "$shell completion: ${#cases[@]} command lines checked"
