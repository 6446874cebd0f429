#!/usr/bin/perl
# SPDX-License-Identifier: GPL-3.0-or-later
# Lets groff break a Japanese manual page's lines between characters, as Japanese text is set:
# puts the zero-width break point \: after each kana, kanji and full-width character of the text
# lines, except before closing punctuation and after opening brackets. groff 1.22.4's own
# ja.tmac (character flag 512) loops for ever on some lines in a narrow terminal, and a
# character flag that only allows a break after the character is ignored for these characters.
#
#   perl add-line-breaks.pl < page.1 > page-with-breaks.1
use utf8;
use strict;
use warnings;
use open qw(:std :encoding(UTF-8));

my $wide = qr/[\p{Han}\p{Hiragana}\p{Katakana}\x{3000}-\x{303F}\x{FF01}-\x{FF60}]/;
my $no_break_before = qr/[、。，．：；？！）」』】〉》〕］｝ー・ァィゥェォッャュョぁぃぅぇぉっゃゅょ]/;
my $no_break_after = qr/[（「『【〈《〔［｛]/;
my $in_table = 0;
my $in_name = 0;

while (my $line = <STDIN>) {
  $in_table = 1 if $line =~ /^\.TS/;
  $in_table = 0 if $line =~ /^\.TE/;
  $in_name = $line =~ /^\.SH\s+(名前|NAME)\s*$/ if $line =~ /^\.SH/;
  # Requests, macros and comments keep their arguments as written; table cells are not filled;
  # the NAME line is read by whatis as it stands.
  if (!$in_table && !$in_name && $line !~ /^[.']/) {
    $line =~ s/(?<=$wide)(?<!$no_break_after)(?=[^\\\s])(?!$no_break_before)/\\:/g;
  }
  print $line;
}
