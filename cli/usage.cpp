#include "cli/usage.h"

namespace kedrow::cli {

#define KEDROW_USAGE_LINES                                                              \
  "Usage: kedrow-cli from-mm [-t TARGET] [-d DIGITS] [-r RULE] [OPTION...] [TEXT...]\n" \
  "       kedrow-cli to-mm [-d DIGITS] [-r RULE] [OPTION...] [TEXT...]\n"               \
  "       kedrow-cli convert [-t TARGET] [-d DIGITS] [-r RULE] [OPTION...] [TEXT...]\n" \
  "       kedrow-cli targets [--encoding ENC]\n"

const std::string_view kUsage =
    KEDROW_USAGE_LINES "Try 'kedrow-cli --help' for more information.\n";

const std::string_view kHelp = KEDROW_USAGE_LINES
    "\n"
    "Converts lengths as the Kedrow window does.\n"
    "\n"
    "  from-mm   millimetres to the target notation; only the digits and full stops\n"
    "            of a text count (\"1,234.5 mm\" is 1234.5)\n"
    "  to-mm     a length with units (\"1m50cm\", \"5\u2032-3 1/2\u2033\", \"1\u4E08"
    "2\u5C3A3\u5BF8\") to millimetres\n"
    "  convert   a length with units to the target notation, rounded once at the end\n"
    "  targets   lists the 44 targets: index, label, ASCII alias (tab-separated)\n"
    "\n"
    "Each TEXT gives one output line (an empty TEXT converts like an empty box).\n"
    "Without TEXT, standard input is converted line by line: a line ends at LF, CR LF\n"
    "or a lone CR (mixed as they come), each output line ends as its input line did,\n"
    "and an empty line stays empty.\n"
    "A TEXT that begins with '-' and a letter must follow '--';\n"
    "\"-5mm\" and \"--5\" are TEXTs as they stand.\n"
    "\n"
    "Options:\n"
    "  -t, --target=TARGET  index 0-43, label as 'targets' shows it (cm, \u2032-\u2033"
    "1/16,\n"
    "                       \u5C3A\u5BF8\u5206\u5398\u6BDB) or ASCII alias (cm, ft-in-1/16, "
    "shaku-mo);\n"
    "                       default 0 (mm)\n"
    "  -d, --digits=DIGITS  decimals 0-9; default 0\n"
    "  -r, --rule=RULE      for the first dropped digit: truncate (0), roundup (1:\n"
    "                       raise when it is 1 or more), halfup (2: raise when it is\n"
    "                       5 or more); default truncate\n"
    "      --encoding=ENC   utf-8 (default): texts are UTF-8 and cross into CP932 and\n"
    "                       back; cp932: texts are CP932 bytes, passed unchanged\n"
    "  -q, --quiet          no warnings (errors are still shown)\n"
    "      --strict         a line read only in part gives an empty line and exit\n"
    "                       status 1, as an overflowing line does\n"
    "  -h, --help           show this help\n"
    "      --version        show the version\n"
    "\n"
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
    "reported on standard error with its line number; the line is still converted.\n"
    "\n"
    "The decimal separator is always '.'.\n"
    "\n"
    "A line read only in part is still converted as the window would, and standard\n"
    "error says what was not used, with the line number (lines counted as read):\n"
    "  kedrow-cli: line 3: 'furlongs' is not a unit; read as millimetres\n"
    "from-mm reads blanks, one number (digits, one '.', thousands commas as in\n"
    "1,234.5) and a trailing mm; a sign, an exponent, another unit or a comma as in\n"
    "1,5 is skipped with a warning. to-mm and convert warn of a unit they do not\n"
    "know, a number they drop (5 of \"5  3in\"), a malformed number (1.2.3, read as 0)\n"
    "and a text with no number; a number without a unit is millimetres and clean.\n"
    "\n"
    "Exit status: 0 when every line converted, warnings or not; 1 when a line\n"
    "overflowed the double range or, with --strict, was read only in part (its\n"
    "output line is empty and standard error names the line), or reading or writing\n"
    "failed; 2 for bad usage.\n"
    "\n"
    "Examples:\n"
    "  kedrow-cli from-mm -t in -d 2 -r halfup 25.4       -> 1.00in\n"
    "  kedrow-cli from-mm -t shaku-mo -d 1 < lengths.txt\n"
    "  kedrow-cli to-mm -d 1 -r halfup \"5\u2032-3 1/2\u2033\"        -> 1612.9\n"
    "  kedrow-cli convert -t ft-in-1/16 1\u4E082\u5C3A3\u5BF8             -> 12\u2032-2 3/4\u2033\n"
    "  kedrow-cli to-mm --strict < lengths.txt > mm.txt || echo 'some lines unread'\n";

const std::string_view kVersion = "kedrow-cli (Kedrow) " KEDROW_VERSION "\n";

}  // namespace kedrow::cli
#undef KEDROW_USAGE_LINES
