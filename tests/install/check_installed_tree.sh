#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a temporary prefix and checks the tree a user gets: exactly
# the files a package should hold, programs that run from there, a menu entry and
# software-centre data that validate, manual pages that render and agree with the
# program, and icons where icon themes look for them.
#
#   check_installed_tree.sh BUILD_DIR GUI   (GUI: 1 when the window is built, else 0)
set -uo pipefail

build=$1
gui=$2
app_id=io.github.kedrow.Kedrow

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # what, got, want
  [ "$2" = "$3" ] || fail "$1: got '$2', want '$3'"
}

for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log" >&2
  rm -f "$prefix.log"
  echo "FAIL: cmake --install $build --prefix $prefix" >&2
  exit 1
fi
rm -f "$prefix.log"

# 1. Exactly these files: no test, benchmark, build tool, library or header leaks in.
expected=(
  bin/kedrow-cli
  share/bash-completion/completions/kedrow-cli
  share/doc/kedrow/changelog.gz
  share/doc/kedrow/copyright
  share/fish/vendor_completions.d/kedrow-cli.fish
  share/locale/ja/LC_MESSAGES/kedrow.mo
  share/man/ja/man1/kedrow-cli.1.gz
  share/man/man1/kedrow-cli.1.gz
  share/zsh/vendor-completions/_kedrow-cli
)
if [ "$gui" = 1 ]; then
  expected+=(
    bin/kedrow
    share/bash-completion/completions/kedrow
    share/fish/vendor_completions.d/kedrow.fish
    share/zsh/vendor-completions/_kedrow
    "share/applications/$app_id.desktop"
    share/doc/kedrow/window-converters.png
    share/doc/kedrow/window-editor.png
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    "share/man/ja/man1/kedrow.1.gz"
    "share/man/man1/kedrow.1.gz"
    "share/metainfo/$app_id.metainfo.xml"
  )
  icon_sizes=(16 24 32 48 64 128 256)
  for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  done
fi
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$installed" != "$wanted" ]; then
  fail "installed files differ from the expected list (< installed, > expected):"
  diff <(echo "$installed") <(echo "$wanted") >&2
fi

# 2. The command-line program runs from the installed tree.
cli=$prefix/bin/kedrow-cli
version_line=$("$cli" --version) || fail "kedrow-cli --version exited with $?"
version=${version_line##* }
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "kedrow-cli --version: '$version_line'"
expect_eq "from-mm, argument" "$("$cli" from-mm -t in -d 2 -r halfup 25.4)" "1.00in"
expect_eq "from-mm, standard input" "$(printf '1612.9\n' | "$cli" from-mm -t ft-in-1/16)" "5′-3 1/2″"
expect_eq "to-mm" "$("$cli" to-mm -d 2 -r halfup 1丈2尺3寸)" "3727.27"
# It finds the catalogue installed beside it, wherever the prefix is.
expect_eq "a message in Japanese" "$(LC_ALL= LANGUAGE= LANG=ja_JP.UTF-8 "$cli" from-mm -d x 2>&1 | head -n 1)" \
  "kedrow-cli: DIGITS には 0 から 9 を指定します（'x' は指定できません）"

# 3. The manual pages render without a warning and say what the program does.
render() {  # page -> text on stdout; groff's and man's complaints fail the test
  local err
  err=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >"$prefix.man") ||
    fail "man -l $1 exited with an error"
  [ -z "$err" ] || fail "man -l $1 warns: $err"
  sed -E 's/[[:space:]]+/ /g; s/^ //' "$prefix.man"
  rm -f "$prefix.man"
}
has_line_starting() {  # text, prefix
  awk -v p="$2" 'index($0, p) == 1 { found = 1 } END { exit !found }' <<<"$1"
}

page=$(render "$prefix/share/man/man1/kedrow-cli.1.gz")
has_line_starting "$page" "Kedrow $version " || fail "kedrow-cli.1 is not the page of version $version"
# Every target as 'kedrow-cli targets' lists it: a table row of index, label, alias.
targets=0
while IFS=$'\t' read -r index label alias; do
  targets=$((targets + 1))
  has_line_starting "$page" "$index $label $alias " ||
    fail "kedrow-cli.1 lacks the target row '$index $label $alias'"
done < <("$cli" targets)
expect_eq "number of targets" "$targets" 47
# Every command and option that --help names.
for word in $(LC_ALL=C "$cli" --help | grep -oE '(^|[ ,[])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u) \
  from-mm to-mm targets; do
  grep -qE -- "(^|[^a-z-])$word([^a-z-]|\$)" <<<"$page" || fail "kedrow-cli.1 does not mention $word"
done
exit_statuses=$(sed -n '/^EXIT STATUS$/,/^EXAMPLES$/p' <<<"$page")
for status in 0 1 2; do
  has_line_starting "$exit_statuses" "$status " || fail "kedrow-cli.1 does not explain exit status $status"
done

# The Japanese page: the same version, targets and options, and it renders in a narrow terminal
# too (a line that groff cannot break must not stop it).
page=$(render "$prefix/share/man/ja/man1/kedrow-cli.1.gz")
has_line_starting "$page" "Kedrow $version " || fail "ja/kedrow-cli.1 is not the page of version $version"
while IFS=$'\t' read -r index label alias; do
  has_line_starting "$page" "$index $label $alias " ||
    fail "ja/kedrow-cli.1 lacks the target row '$index $label $alias'"
done < <("$cli" targets)
for word in $(LC_ALL=C "$cli" --help | grep -oE '(^|[ ,[])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u) \
  from-mm to-mm targets; do
  grep -qE -- "(^|[^a-z-])$word([^a-z-]|\$)" <<<"$page" || fail "ja/kedrow-cli.1 does not mention $word"
done
exit_statuses=$(sed -n '/^終了ステータス$/,/^環境変数$/p' <<<"$page")
for status in 0 1 2; do
  has_line_starting "$exit_statuses" "$status " || fail "ja/kedrow-cli.1 does not explain exit status $status"
done
for width in 40 60; do
  LC_ALL=C.UTF-8 MANWIDTH=$width timeout 20 man -E UTF-8 -l "$prefix/share/man/ja/man1/kedrow-cli.1.gz" \
    >/dev/null 2>&1 || fail "ja/kedrow-cli.1 does not render $width columns wide"
done

expect_eq "changelog" "$(gzip -dc "$prefix/share/doc/kedrow/changelog.gz" | head -n 1 | cut -d ' ' -f 1-2)" \
  "kedrow ($version)"

# The copyright file is machine-readable: the format line, and a licence paragraph
# for every licence a Files paragraph names, the programs' being GPL-3+.
copyright=$prefix/share/doc/kedrow/copyright
expect_eq "copyright format" "$(head -n 1 "$copyright")" \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
unexplained=$(awk -v RS= '/(^|\n)Files:/ { match($0, /\nLicense: [^\n]+/); used[substr($0, RSTART + 10, RLENGTH - 10)] = 1 }
                          /^License:/ { split($0, l, "\n"); explained[substr(l[1], 10)] = 1 }
                          END { for (n in used) if (!(n in explained)) print n }' "$copyright")
[ -z "$unexplained" ] || fail "copyright has no licence paragraph for: $unexplained"
grep -qzP 'Files: \*\nCopyright: [^\n]+\nLicense: GPL-3\+\n' "$copyright" ||
  fail "copyright does not put the programs under GPL-3+"

# The shell completions carry the installed program's targets, and bash loads them.
for script in bash-completion/completions/kedrow-cli zsh/vendor-completions/_kedrow-cli \
  fish/vendor_completions.d/kedrow-cli.fish; do
  grep -qF "$(printf '26\t\xe2\x80\xb2-\xe2\x80\xb31/16\tft-in-1/16')" "$prefix/share/$script" ||
    fail "$script lacks the target table"
done
bash --norc -c 'source "$1" && complete -p kedrow-cli' _ \
  "$prefix/share/bash-completion/completions/kedrow-cli" >/dev/null ||
  fail "the installed bash completion does not load"

if [ "$gui" = 1 ]; then
  window=$prefix/bin/kedrow
  # 4. The window starts from the installed tree: its libraries and Qt's platform
  # plugin load, and it is still running after a few seconds.
  missing=$(ldd "$window" | grep 'not found')
  [ -z "$missing" ] || fail "kedrow lacks libraries: $missing"
  XDG_CONFIG_HOME=$prefix/config QT_QPA_PLATFORM=offscreen timeout 3 "$window" >"$prefix.out" 2>&1
  status=$?
  [ "$status" = 124 ] || fail "kedrow ended by itself with status $status: $(cat "$prefix.out")"
  rm -f "$prefix.out"
  page=$(render "$prefix/share/man/man1/kedrow.1.gz")
  has_line_starting "$page" "Kedrow $version " || fail "kedrow.1 is not the page of version $version"
  page=$(render "$prefix/share/man/ja/man1/kedrow.1.gz")
  has_line_starting "$page" "Kedrow $version " || fail "ja/kedrow.1 is not the page of version $version"
  grep -qF "「Kedrow（長さ単位変換）」を開きます。" <<<"$page" || fail "ja/kedrow.1 is not in Japanese"

  # 5. The menu entry: valid without a hint, and it starts the installed window with
  # the file it is given.
  desktop=$prefix/share/applications/$app_id.desktop
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  for line in "Exec=kedrow %f" "Icon=$app_id" "MimeType=text/plain;" "Categories=Utility;" \
    "Name=Kedrow" "Type=Application"; do
    grep -qxF "$line" "$desktop" || fail "$app_id.desktop lacks '$line'"
  done
  grep -q '^Name\[ja\]=' "$desktop" && grep -q '^Comment\[ja\]=' "$desktop" ||
    fail "$app_id.desktop has no Japanese name or comment"

  # 6. The software-centre data: valid, pointing at the menu entry, with this release.
  metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "$app_id.metainfo.xml does not launch $app_id.desktop"
  grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "$app_id.metainfo.xml has no release $version"
  grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
    fail "$app_id.metainfo.xml does not name the licence of the copyright file"
  grep -qF '<url type="homepage">https://github.com/kedrow/kedrow</url>' "$metainfo" ||
    fail "$app_id.metainfo.xml does not point at the project's home"
  # Pedantic too, but for the hint on the capital K of the id, which the menu entry, the icons
  # and the running window share.
  out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1 | grep -E '^[EWIP]: ' |
    grep -v ': cid-contains-uppercase-letter ')
  [ -z "$out" ] || fail "appstreamcli validate --pedantic: $out"

  # 7. The icons: a PNG of each size, as its folder says, and the SVG they come from,
  # named as the menu entry asks.
  for size in "${icon_sizes[@]}"; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    # The PNG signature, then the header chunk (13 bytes, "IHDR") with the width and
    # height as big-endian 32-bit numbers.
    expect_eq "${size}x${size} icon signature" "$(head -c 16 "$png" | od -An -tx1 | tr -d ' \n')" \
      "89504e470d0a1a0a0000000d49484452"
    expect_eq "${size}x${size} icon size" "$(od -An -tu4 --endian=big -j 16 -N 8 "$png" | tr -s ' ' | sed 's/^ //')" \
      "$size $size"
  done
  grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ||
    fail "the scalable icon is not an SVG"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed tree checked: $(echo "$installed" | wc -l) files, version $version"
