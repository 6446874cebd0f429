# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for kedrow, the window: --help, --version, or the one document to
# open (after -- it may begin with a dash).

_kedrow() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]} word ended=0 i
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((!ended)) && [[ $word == -- ]]; then
      ended=1
    elif ((ended)) || [[ $word != -* ]]; then
      return  # the document is given already
    fi
  done
  if ((!ended)) && [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--help --version' -- "$cur")
    return
  fi
  compopt -o filenames
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -F _kedrow kedrow
