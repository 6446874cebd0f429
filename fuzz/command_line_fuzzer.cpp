// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli's argument parser on fuzzed arguments (the bytes cut at every NUL).
//
// Whatever the arguments, the parser gives either an error or options that are all in
// range, and the texts it hands on are whole arguments, in their order. Target names
// resolve to a target whose label or alias they are. An error message holds nothing a
// terminal would act on: no control character, C0 or C1, and no byte that is not UTF-8.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "core/target_units.h"
#include "fuzz/fuzz_check.h"
#include "text/utf8_text.h"

namespace {

using kedrow::fuzz::Check;
namespace cli = kedrow::cli;

bool SameParse(const cli::TParsedCommandLine& a, const cli::TParsedCommandLine& b) {
  return a.error == b.error && a.options.command == b.options.command &&
         a.options.target == b.options.target && a.options.digits == b.options.digits &&
         a.options.rule == b.options.rule && a.options.encoding == b.options.encoding &&
         a.options.texts == b.options.texts;
}

void CheckResolve(std::string_view name) {
  for (const cli::TEncoding encoding : {cli::TEncoding::Utf8, cli::TEncoding::Cp932}) {
    const int target = cli::ResolveTarget(name, encoding);
    Check(target >= -1 && target < kedrow::kEveryTargetCount, "ResolveTarget: -1 or a target");
    if (target < 0 || encoding != cli::TEncoding::Cp932) continue;
    std::string_view label = name;
    if (label.starts_with("\x81\x40")) label.remove_prefix(2);
    const bool index =
        name.size() <= 2 && name.find_first_not_of("0123456789") == std::string_view::npos;
    Check(index || label == cli::TargetName(target) ||
              name == kedrow::EveryTargetUnit()[static_cast<std::size_t>(target)].alias,
          "ResolveTarget: a name resolves to the target it labels");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every label and alias names its own target.
  static const bool labels_resolve = [] {
    for (int t = 0; t < kedrow::kEveryTargetCount; ++t) {
      const std::string_view alias = kedrow::EveryTargetUnit()[static_cast<std::size_t>(t)].alias;
      Check(cli::ResolveTarget(cli::TargetName(t), cli::TEncoding::Cp932) == t &&
                cli::ResolveTarget(alias, cli::TEncoding::Utf8) == t,
            "ResolveTarget: every label and alias names its target");
    }
    return true;
  }();
  (void)labels_resolve;

  std::vector<std::string> args;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at <= bytes.size() && args.size() < 16;) {
    const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
    args.emplace_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  const cli::TParsedCommandLine parsed = cli::ParseCommandLine(argv);
  Check(SameParse(parsed, cli::ParseCommandLine(argv)), "ParseCommandLine: same result twice");
  for (const std::string& a : args) CheckResolve(a);
  if (!parsed.error.empty()) {
    Check(kedrow::IsValidUtf8(parsed.error), "ParseCommandLine: the message is UTF-8");
    for (std::size_t i = 0; i < parsed.error.size();) {
      char32_t c = 0;
      i += kedrow::DecodeUtf8Char(parsed.error, i, c);
      Check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F), "ParseCommandLine: no control in the message");
    }
    return 0;
  }

  const cli::TCliOptions& o = parsed.options;
  Check(o.target >= 0 && o.target < kedrow::kEveryTargetCount && o.digits >= 0 && o.digits <= 9 &&
            o.rule >= kedrow::rmTruncate && o.rule <= kedrow::rmHalfUp && o.field >= 0 &&
            o.field <= 9999 && o.delimiter != '"' && o.delimiter != '\n' && o.delimiter != '\r',
        "ParseCommandLine: options in range");
  // Each text is one whole argument after the command, and they keep their order.
  std::size_t next = 1;
  for (const std::string_view text : o.texts) {
    while (next < argv.size() && text.data() != argv[next]) ++next;
    Check(next < argv.size() && text.size() == std::strlen(argv[next]),
          "ParseCommandLine: texts are whole arguments, in order");
    ++next;
  }
  return 0;
}
