#!/usr/bin/env zsh
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints what zsh's completion offers for each command line read from standard
# input, one candidate a line, each list ending with a line "--". A zsh on a
# pseudo-terminal loads the completion functions of the DIRs; its compadd is
# wrapped to print the words that match before it adds them.
#
#   zsh -f zsh_candidates.zsh DIR... < lines
zmodload zsh/zpty || exit 1
dirs=("$@")
local chunk line

zpty shell LC_ALL=C.UTF-8 zsh -f -i
zpty -w shell "PS1=''; fpath=(${(j: :)${(@q)dirs}} \$fpath); autoload -Uz compinit; compinit -u -D"
# Calls that only collect or filter words are internal to the completion system.
zpty -w shell 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a words
  builtin compadd -O words "$@"
  (( $#words )) && print -rl -- "" "=>"${^words}
  builtin compadd "$@"
}'
# The markers are typed split in two, so that the terminal's echo of what is typed
# never looks like them.
zpty -w shell 'complete_and_mark() { _main_complete; print -rl -- "" "=>END""-OF-LIST"; }'
zpty -w shell 'zle -C complete-and-mark complete-word complete_and_mark; bindkey "^I" complete-and-mark'
zpty -w shell 'LISTMAX=100000; setopt nobeep'  # never ask before a long list
zpty -w shell 'print -r -- RE""ADY'
zpty -r shell chunk '*READY*' || exit 1

while IFS= read -r line; do
  zpty -n -w shell "$line"$'\t'
  zpty -r shell chunk '*=>END-OF-LIST*' || exit 1
  zpty -n -w shell $'\C-u'
  print -r -- "$chunk" | sed -n 's/\r$//; s/^=>//p' | grep -vx END-OF-LIST | sort -u
  print -- --
done
zpty -d shell
