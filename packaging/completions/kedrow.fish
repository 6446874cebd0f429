# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for kedrow, the window: --help, --version, or the document to open.
complete -c kedrow -l help -d 'show the usage'
complete -c kedrow -l version -d 'show the version'
