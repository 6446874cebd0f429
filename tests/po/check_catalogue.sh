#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every message the sources mark is in the template and translated in each catalogue: none
# missing, untranslated or fuzzy, none left over from text the sources no longer have, and
# every translation of a format holds the same directives (msgfmt --check).
#
#   check_catalogue.sh SOURCE_DIR
set -uo pipefail

source_dir=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in xgettext msgcmp msgattrib msgfmt; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs gettext)" >&2; exit 1; }
done

# 1. Every file that marks a message is one xgettext reads.
listed=$(grep -v '^#' "$source_dir/po/POTFILES" | LC_ALL=C sort)
marking=$(cd "$source_dir" &&
  grep -rlE '(^|[^A-Za-z_:])(Translate|TranslatePlural|N_)\(' --include='*.cpp' --include='*.h' \
    core text lines files cli app web | LC_ALL=C sort)
unlisted=$(comm -13 <(echo "$listed") <(echo "$marking"))
[ -z "$unlisted" ] || fail "files that mark messages but are not in po/POTFILES: $unlisted"

"$source_dir/po/extract-messages" "$source_dir" "$tmp/fresh.pot" || { echo "FAIL: xgettext" >&2; exit 1; }

# 2. The template in the tree is the sources' (po/extract-messages writes it again).
msgcmp --use-untranslated "$source_dir/po/kedrow.pot" "$tmp/fresh.pot" ||
  fail "po/kedrow.pot lacks messages of the sources; run: cmake --build BUILD --target kedrow_update_po"
msgcmp --use-untranslated "$tmp/fresh.pot" "$source_dir/po/kedrow.pot" ||
  fail "po/kedrow.pot has messages the sources no longer have"

for po in "$source_dir"/po/*.po; do
  name=${po#"$source_dir/"}
  # 3. Each message of the sources translated, neither missing, empty nor fuzzy.
  msgcmp "$po" "$tmp/fresh.pot" || fail "$name does not translate every message of the sources"
  [ -z "$(msgattrib --untranslated "$po")" ] || fail "$name has untranslated messages"
  [ -z "$(msgattrib --only-fuzzy "$po")" ] || fail "$name has fuzzy messages"
  # 4. No translation of text the sources no longer have (obsolete #~ entries aside).
  msgcmp --use-untranslated "$tmp/fresh.pot" <(msgattrib --no-obsolete "$po") ||
    fail "$name translates messages the sources no longer have"
  msgfmt --check --output-file=/dev/null "$po" || fail "msgfmt --check $name"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "catalogues complete: $(ls "$source_dir"/po/*.po | wc -l) language(s), $(grep -c '^msgid ' "$tmp/fresh.pot") entries"
