// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli's CSV record scanner (--field) on fuzzed records.
//
// Input: byte 0 picks the delimiter and the field, byte 1 where the record is cut into the
// pieces it is fed in (as the lines of a record arrive one by one); the rest is the record.
// The scanner's answer is compared with a scan of our own over the whole record, and must not
// depend on the pieces. Then the record's fields are read (FieldValue) and written back
// (AppendField): a value written as a field reads back as itself, in a record of its own and
// among others.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/delimited_record.h"
#include "fuzz/fuzz_check.h"

namespace {

using kedrow::fuzz::Check;
namespace cli = kedrow::cli;

constexpr char kDelimiters[] = {',', '\t', ';', ' ', '|', 'a', '\n', '\r'};

struct TField {
  std::size_t begin, end;
};

// The fields of a whole record as RFC 4180 with the scanner's leniency reads them: a field
// that begins with '"' runs to the next lone '"' ("" is a quote inside it), then on to the
// delimiter; any other field runs to the delimiter. `open` when the record ends inside quotes.
std::vector<TField> Fields(std::string_view record, char delimiter, bool& open) {
  std::vector<TField> fields;
  std::size_t i = 0;
  open = false;
  for (;;) {
    const std::size_t begin = i;
    if (i < record.size() && record[i] == '"') {
      ++i;
      for (;;) {
        if (i == record.size()) {
          open = true;
          fields.push_back({begin, i});
          return fields;
        }
        if (record[i] == '"') {
          if (i + 1 < record.size() && record[i + 1] == '"') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
    }
    while (i < record.size() && record[i] != delimiter) ++i;
    fields.push_back({begin, i});
    if (i == record.size()) return fields;
    ++i;  // the delimiter
  }
}

cli::TRecordScanner Scan(std::string_view record, char delimiter, int field, unsigned cuts) {
  cli::TRecordScanner scanner(delimiter, field);
  std::size_t at = 0;
  while (at < record.size()) {
    const std::size_t piece = 1 + (cuts % 7 == 0 ? record.size() : cuts % 13);
    scanner.Feed(record.substr(at, piece));
    at += piece;
    cuts = cuts * 1103515245u + 12345u;
  }
  if (record.empty()) scanner.Feed(record);
  return scanner;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const char delimiter = kDelimiters[data[0] % std::size(kDelimiters)];
  const int wanted = data[0] / std::size(kDelimiters) % 6;
  const unsigned cuts = data[1];
  const std::string_view record(reinterpret_cast<const char*>(data) + 2, size - 2);

  bool open = false;
  const std::vector<TField> fields = Fields(record, delimiter, open);
  const cli::TRecordScanner whole = Scan(record, delimiter, wanted, 0);
  const cli::TRecordScanner pieces = Scan(record, delimiter, wanted, cuts);
  Check(whole.open() == pieces.open() && whole.found() == pieces.found() &&
            whole.fields() == pieces.fields() && whole.begin() == pieces.begin() &&
            whole.end() == pieces.end(),
        "TRecordScanner: the same answer whatever the pieces");
  Check(whole.open() == open, "TRecordScanner: open exactly when the record ends in quotes");
  Check(whole.fields() == static_cast<int>(fields.size()), "TRecordScanner: every field counted");
  Check(whole.found() == (wanted < static_cast<int>(fields.size())),
        "TRecordScanner: the field is found when the record has it");
  if (whole.found()) {
    const TField& f = fields[static_cast<std::size_t>(wanted)];
    Check(whole.begin() == f.begin && whole.end() == f.end,
          "TRecordScanner: the field's bytes, quotes included");
  }

  // Every field's value, written back as a field, reads back as itself; the record made of
  // them has each where the scanner finds it.
  std::string rebuilt;
  std::vector<std::string> values;
  std::vector<TField> written;
  for (const TField& f : fields) {
    const std::string_view raw = record.substr(f.begin, f.end - f.begin);
    values.push_back(cli::FieldValue(raw));
    if (!written.empty()) rebuilt += delimiter;
    const std::size_t begin = rebuilt.size();
    cli::AppendField(rebuilt, values.back(), delimiter, raw.starts_with('"'));
    written.push_back({begin, rebuilt.size()});
    const std::string_view field(rebuilt.data() + begin, rebuilt.size() - begin);
    Check(cli::FieldValue(field) == values.back(), "AppendField: a field reads back as its value");
  }
  for (std::size_t k = 0; k < written.size(); ++k) {
    const cli::TRecordScanner again = Scan(rebuilt, delimiter, static_cast<int>(k), cuts);
    Check(!again.open() && again.fields() == static_cast<int>(written.size()) && again.found() &&
              again.begin() == written[k].begin && again.end() == written[k].end,
          "AppendField: each field of a record written back is found where it was written");
  }
  return 0;
}
