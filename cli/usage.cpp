// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/usage.h"

#include "cli/command_line.h"
#include "messages/translation.h"

namespace kedrow::cli {

using messages::Translate;

namespace {

// Each paragraph is one catalogue entry, so that a translator sees it whole.
const char* UsageLines() {
  // Both the short usage and the full help begin with this text, so a command added here shows in
  // both.
  return Translate(
      "Usage: kedrow-cli from-mm [-t TARGET] [-d DIGITS] [OPTION...] [TEXT...]\n"
      "       kedrow-cli to-mm [-d DIGITS] [OPTION...] [TEXT...]\n"
      "       kedrow-cli convert [-t TARGET] [-d DIGITS] [OPTION...] [TEXT...]\n"
      "       kedrow-cli calc [-t TARGET] [-d DIGITS] [OPTION...] [TEXT...]\n"
      "       kedrow-cli table [-s SOURCE] -t TARGET [OPTION...] FROM TO STEP\n"
      "       kedrow-cli targets [--encoding ENC]\n");
}

// Builds the help down to the "Options:" heading, so AppendOptions has to come directly after it.
// The empty lines between paragraphs are added apart from the Translate calls, which keeps them
// out of the translated texts; paragraphs without one between them read as a single block.
std::string HelpBeforeOptions() {
  std::string help = UsageLines();
  help += '\n';
  help += Translate("Converts lengths as the Kedrow window does.\n");
  help += '\n';
  help += Translate(
      "  from-mm   millimetres to the target notation; only the digits and full stops\n"
      "            of a text count (\"1,234.5 mm\" is 1234.5)\n"
      "  to-mm     a length with units (\"1m50cm\", \"5\u2032-3 1/2\u2033\", \"1\u4E08"
      "2\u5C3A3\u5BF8\") to\n"
      "            millimetres\n"
      "  convert   a length with units (as to-mm reads it) to the target notation (as\n"
      "            from-mm writes it), computed exactly and rounded once, where the\n"
      "            notation rounds\n"
      "  calc      an expression of lengths (\"3\u9593 - 2\u5C3A\", \"(1\u9593 + 3\u5C3A) \u00D7 "
      "2\") to\n"
      "            the target notation, computed exactly and rounded once, as convert\n"
      "  table     the lengths FROM, FROM + STEP, ... up to TO (lengths or expressions,\n"
      "            compared exactly; at most 100,000 rows), each in SOURCE, a tab,\n"
      "            and in TARGET\n"
      "  targets   lists the targets (the window's 44, then the \u9BE8\u5C3A ones, 44-46):\n"
      "            index, label, ASCII alias (tab-separated)\n");
  help += '\n';
  // The example works out as 1間 = 6尺: 3間 is 18尺, and 18尺 ÷ 2尺 is the plain count 9.
  help += Translate(
      "calc adds (+), subtracts (-, \u2212, \u30FC), multiplies (\u00D7, *) and divides (\u00F7, "
      "/)\n"
      "lengths as convert reads them and plain numbers, \u00D7 and \u00F7 first, with\n"
      "parentheses. A plain number added to a length is millimetres; a length\n"
      "divided by a length is a plain count, written without a unit\n"
      "(\"3\u9593 \u00F7 2\u5C3A\" is 9). '-' directly after a feet mark (\u2032 ' \u2019 ft) and\n"
      "before a digit separates feet and inches (5\u2032-3 1/2\u2033), and '/' directly\n"
      "between two digits is a fraction bar (1/2in, 3 1/2\u2033); elsewhere they\n"
      "subtract and divide. A length times a length, a number divided by a length,\n"
      "a division by zero or a missing operand leaves the line empty with a\n"
      "message, as an overflow does. A text without an operator gives convert's\n"
      "result.\n");
  help += Translate(
      "convert and calc also read the vulgar fractions (\u00BD, \u215C ...: "
      "\"5\u20323\u00BD\u2033\" is\n"
      "5\u2032-3 1/2\u2033), the kinds of \u9593: \u4EAC\u9593 (6\u5C3A5\u5BF8), "
      "\u4E2D\u4EAC\u9593 (6\u5C3A3\u5BF8) and \u6C5F\u6238\u9593 (6\u5C3A),\n"
      "kanji numerals below 10^8 as their digits (\u4E09\u5C3A\u4E94\u5BF8, "
      "\u4E8C\u5343\u4E94\u767E, \u4E8C\u3007; not\n"
      "mixed with Arabic digits in one number) and \u534A after a unit (2\u9593\u534A) or\n"
      "before one (\u534A\u9593), which to-mm and the window do not.\n");
  // The 8鯨寸 follows from the two definitions: 1尺 is 10000/33 mm and 1鯨尺 is 25000/66 mm, so their
  // ratio is 20000/25000 = 0.8.
  help += Translate(
      "convert and calc read \u9BE8\u5C3A, the cloth measure (1\u9BE8\u5C3A = 25/66 m, so "
      "1\u5C3A is\n"
      "8\u9BE8\u5BF8): \u9BE8\u5C3A, \u9BE8\u5BF8, \u9BE8\u5206 and \u9BE8\u5398 after a "
      "number (1\u9BE8\u5C3A), the \u4E08\u5C3A\u5BF8\u5206\u5398\u6BDB of\n"
      "a compound after a leading \u9BE8 or \u9BE8\u5C3A, up to the next operator\n"
      "(\u9BE8""4\u5C3A""2\u5BF8, \u9BE8\u5C3A""4\u5C3A""2\u5BF8), and the "
      "\u5BF8\u5206\u5398\u6BDB after a \u9BE8 word (4\u9BE8\u5C3A""2\u5BF8 is\n"
      "4.2\u9BE8\u5C3A). \u9593, \u753A and \u91CC have no \u9BE8\u5C3A form: after "
      "\u9BE8 they are read as they\n"
      "stand, with a warning. The targets kujira-shaku, kujira-sun and\n"
      "kujira-shaku-rin (\u9BE8""4\u5C3A 2\u5BF8 ) write \u9BE8\u5C3A; from-mm takes "
      "them too, computed\n"
      "exactly.\n");
  help += '\n';
  help += Translate(
      "Each TEXT gives one output line (an empty TEXT converts like an empty box).\n"
      "Without TEXT, standard input is converted line by line: a line ends at LF, CR LF\n"
      "or a lone CR (mixed as they come), each output line ends as its input line did,\n"
      "and an empty line stays empty.\n");
  help += Translate(
      "With --field, fields are quoted as in CSV (RFC 4180): a field that begins with\n"
      "'\"' may hold the delimiter, line breaks and '\"\"' for a quote; a '\"' elsewhere is\n"
      "an ordinary character (5'3\" needs no quotes). The converted field is quoted when\n"
      "its result holds the delimiter or a quote, or when it was quoted. An empty field\n"
      "stays empty. A record without field N is copied unchanged with a warning (an\n"
      "error under --strict, which also empties a field read only in part); messages\n"
      "name the line a record begins on. Each TEXT is a record too.\n");
  // The character after the '-' decides: in "-5mm" it is a digit, so the text needs no '--' before
  // it.
  help += Translate(
      "A TEXT that begins with '-' and a letter must follow '--';\n"
      "\"-5mm\" and \"--5\" are TEXTs as they stand.\n");
  help += '\n';
  // The heading comes last because the option list is appended straight below it.
  help += Translate("Options:\n");
  return help;
}

// Each option's names and value in a column, its help beside them.
constexpr std::size_t kHelpColumn = 23;

// The list comes from CommandLineOptions(), so an option added there appears in the help without a
// change here.
void AppendOptions(std::string& help) {
  for (const TOption& option : CommandLineOptions()) {
    // Remembers where the line begins, so that the width of the names can be measured once they
    // are appended. The width is in bytes, which equals columns only while the names are ASCII.
    const std::size_t line_start = help.size();
    help += "  ";
    if (option.short_name != '\0') {
      help += '-';
      help += option.short_name;
      help += ", ";
    } else {
      // Four spaces take the place of "-x, ", so the long names line up whether or not there is a
      // short one.
      help += "    ";
    }
    help += "--";
    help += option.long_name;
    if (!option.value_name.empty()) {
      help += '=';
      help += option.value_name;
    }
    const std::size_t names_width = help.size() - line_start;
    // At least two spaces must part the names from their help. A width of 21 still fits, with
    // exactly two; 22 moves the help to a line of its own. The branch also keeps the subtraction
    // below from wrapping around, as both sizes are unsigned.
    if (names_width + 2 > kHelpColumn) {
      help += '\n';
      help.append(kHelpColumn, ' ');
    } else {
      help.append(kHelpColumn - names_width, ' ');
    }
    // The help is copied byte by byte so that each line break inside it is followed by the indent.
    // This holds for UTF-8 too, where the byte of '\n' never occurs inside a longer character. A
    // help text should not end in '\n', as that would add a line of blanks.
    for (const char* c = Translate(option.help); *c != '\0'; ++c) {
      help += *c;
      if (*c == '\n') help.append(kHelpColumn, ' ');
    }
    help += '\n';
  }
}

// Starts with '\n' because the last option has already ended its own line; this one makes the
// empty line after the list.
std::string HelpAfterOptions() {
  std::string help = "\n";
  // Each entry gives the character typed, the one it is read as and, in hex, the CP932 bytes of
  // the latter. The columns are aligned for the characters as displayed, not for the escapes in
  // the source.
  help += Translate(
      "In UTF-8 mode these characters are read as the CP932 characters they stand for:\n"
      "  U+00B5 \u00B5 micro sign       -> \u03BC (83 CA)   U+00C5 \u00C5 A with ring  -> "
      "\u212B (81 F0)\n"
      "  U+2212 \u2212 minus sign       -> \uFF0D (81 7C)   U+301C \u301C wave dash    -> "
      "\uFF5E (81 60)\n"
      "  U+2014 \u2014 em dash          -> \u2015 (81 5C)   U+2016 \u2016 double bar   -> "
      "\u2225 (81 61)\n"
      "  U+00A2 \u00A2 U+00A3 \u00A3 U+00AC \u00AC -> \uFFE0 \uFFE1 \uFFE2     U+00A6 \u00A6 "
      "broken bar   -> \uFFE4 (FA 55)\n"
      "  U+00A5 \u00A5 yen sign         -> 5C            U+203E \u203E overline     -> 7E\n"
      "  U+00A0 no-break space     -> 20\n"
      "A character CP932 cannot hold, or a byte that is not UTF-8, is read as '?' and\n"
      "reported on standard error with its line number; the line is still converted\n"
      "(under --strict it is not).\n");
  help += '\n';
  // The last example shows why the two differ: 117 mm is exactly 1.17 dm, so convert truncates to
  // 1.170. from-mm stores the product as a double, which falls just below 1.17, and truncating
  // that gives 1.169.
  help += Translate(
      "convert computes with exact fractions (1 in = 25.4 mm, 1\u5C3A = 10000/33 mm), so\n"
      "12in is 1.0ft and 1\u5C3A5\u5BF8 is \"1\u5C3A 5\u5BF8 \"; a result in fixed form shows "
      "every\n"
      "digit. from-mm keeps the window's arithmetic, so the two can differ even on a\n"
      "plain number: from-mm -t dm -d 3 117 gives 1.169dm, convert -t dm -d 3 117\n"
      "gives 1.170dm.\n");
  help += '\n';
  help += Translate("The decimal separator is always '.'.\n");
  help += '\n';
  // The warnings matter because from-mm keeps only digits and full stops: "1,5" is read as 15, and
  // a minus sign is dropped, leaving a positive length.
  help += Translate(
      "A line read only in part is still converted as the window would, and standard\n"
      "error says what was not used, with the line number (lines counted as read):\n"
      "  kedrow-cli: line 3: 'furlongs' is not a unit; read as millimetres\n"
      "from-mm reads blanks, one number (digits, one '.', thousands commas as in\n"
      "1,234.5) and a trailing mm; a sign, an exponent, another unit or a comma as in\n"
      "1,5 is skipped with a warning. to-mm and convert warn of a unit they do not\n"
      "know, a number they drop (5 of \"5  3in\"), a malformed number (1.2.3, read as 0)\n"
      "and a text with no number; a number without a unit is millimetres and clean.\n");
  // With 1間 = 6尺, 3間-2尺 is 20尺 to convert and 16尺 to calc, hence the note.
  help += Translate(
      "to-mm and convert also note a '-' between two lengths that are not feet and\n"
      "inches (3\u9593-2\u5C3A): it is read as a separator and the lengths are added\n"
      "(calc subtracts). The note is advice: the result, --strict and the exit\n"
      "status do not count it, and -q silences it.\n");
  help += '\n';
  // These are the values of kExitOk, kExitFailed and kExitUsage in cli/run.h, and the text must
  // change with them.
  help += Translate(
      "Exit status: 0 when every line converted, warnings or not; 1 when a line\n"
      "overflowed the double range or, with --strict, was read only in part (its\n"
      "output line is empty and standard error names the line), or reading or writing\n"
      "failed; 2 for bad usage.\n");
  help += '\n';
  // The results shown can be checked by hand. 5′-3 1/2″ is 63.5 in, and 63.5 × 25.4 = 1612.9.
  // 1丈2尺3寸 is 12.3尺, about 3727.27 mm or 146.743 in, which is 12 ft and 2.743 in; the nearest
  // sixteenth is 44/16, so 2 3/4 is written even without -r.
  help += Translate(
      "Examples:\n"
      "  kedrow-cli from-mm -t in -d 2 -r halfup 25.4       -> 1.00in\n"
      "  kedrow-cli from-mm -t shaku-mo -d 1 < lengths.txt\n"
      "  kedrow-cli to-mm -d 1 -r halfup \"5\u2032-3 1/2\u2033\"        -> 1612.9\n"
      "  kedrow-cli convert -t ft-in-1/16 1\u4E082\u5C3A3\u5BF8         -> "
      "12\u2032-2 3/4\u2033\n"
      "  kedrow-cli calc -t kujira-sun 1\u5C3A                 -> 8\u9BE8\u5BF8\n"
      "  kedrow-cli to-mm --strict < lengths.txt > mm.txt || echo 'some lines unread'\n"
      "  kedrow-cli convert -t cm -d 1 --field 3 --delimiter , --header < beams.csv\n");
  return help;
}

}  // namespace

// Kept to the synopsis and a pointer to --help, so that it does not push the error message it
// follows out of sight.
std::string UsageText() {
  std::string usage = UsageLines();
  usage += Translate("Try 'kedrow-cli --help' for more information.\n");
  return usage;
}

// The order is fixed: the first part ends with the heading of the option list, and the last part
// begins with the empty line that closes it.
std::string HelpText() {
  std::string help = HelpBeforeOptions();
  AppendOptions(help);
  help += HelpAfterOptions();
  return help;
}

// KEDROW_VERSION must be a macro for a string literal, since it is joined to its neighbours at
// compile time. The extern declaration in usage.h is what makes this constant visible to other
// files; a const at namespace scope is otherwise local to its own.
const std::string_view kVersion = "kedrow-cli (Kedrow) " KEDROW_VERSION "\n";

}  // namespace kedrow::cli
