// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/field_filter.h"

#include "cli/line_reader.h"
#include "core/integer_text.h"
#include "messages/translation.h"

namespace kedrow::cli {

// Rewrites one field per record while the bytes around it pass through. FilterFields feeds each
// line to the converter's own scanner, joins lines while a quoted field is open, and hands over
// the whole record, which is cut at the scanner's offsets. The scanner must therefore have seen
// exactly the record's bytes, in order, before ConvertRecord runs. The option counts fields from 1
// and the scanner from 0, while field_ keeps the user's number for messages.
TRecordConverter::TRecordConverter(const TCliOptions& options, TLineConverter& converter)
    : converter_(converter),
      scanner_(options.delimiter, options.field - 1),
      field_(options.field),
      delimiter_(options.delimiter),
      header_(options.header) {}

void TRecordConverter::ConvertRecord(std::string_view record, bool unclosed, long long line_number,
                                     std::string& out) {
  // The copy keeps the offsets while the shared scanner is reset at once, so each early return
  // below leaves it ready for the next record.
  const TRecordScanner scanned = scanner_;
  scanner_.Reset();
  const bool header = header_;
  header_ = false;
  if (header || record.empty()) {  // an empty line stays empty, as in a list
    out += record;
    return;
  }
  if (unclosed) {
    converter_.CopiedUnchanged(
        line_number, messages::Translate("a quoted field is not closed; copied unchanged"));
    out += record;
    return;
  }
  if (!scanned.found()) {
    const int fields = scanned.fields();
    converter_.CopiedUnchanged(
        line_number, messages::FormatMessage(
                         messages::TranslatePlural("no field %1$s (%2$s field); copied unchanged",
                                                   "no field %1$s (%2$s fields); copied unchanged",
                                                   static_cast<unsigned long>(fields)),
                         {IntegerText(field_), IntegerText(fields)}));
    out += record;
    return;
  }

  // With field 2 of ‹a,"b,c",d› the offsets are 2 and 7: ‹a,› is copied, ‹"b,c"› converted, ‹,d›
  // copied.
  const std::string_view raw = record.substr(scanned.begin(), scanned.end() - scanned.begin());
  value_ = FieldValue(raw);
  out += record.substr(0, scanned.begin());
  if (value_.empty()) {  // an empty cell stays as it was, ‹""› included
    out += raw;
  } else {
    // ConvertText appends, so the last result must go first. A text refused under --strict leaves
    // this empty, and the field is then written empty between its neighbours.
    result_.clear();
    converter_.ConvertText(value_, line_number, result_);
    AppendField(out, result_, delimiter_, raw.starts_with('"'));
  }
  out += record.substr(scanned.end());
}

bool FilterFields(int in_fd, TRecordConverter& records, TOutput& out) {
  TLineReader reader(in_fd);
  TRecordScanner& scanner = records.scanner();
  std::span<char> line_bytes;
  std::string_view line_break;
  std::string gathered;  // the lines so far of a record that spans lines
  long long line_number = 0, record_line = 0;
  bool in_record = false;
  while (reader.Next(line_bytes, line_break, [&out] { return out.Flush(); })) {
    const std::string_view line(line_bytes.data(), line_bytes.size());
    ++line_number;
    if (!in_record) record_line = line_number;
    scanner.Feed(line);
    if (scanner.open() && !line_break.empty()) {  // the break belongs to a quoted field
      // Fed and gathered alike, or the scanner's offsets would no longer match the gathered text.
      scanner.Feed(line_break);
      gathered.append(line);
      gathered.append(line_break);
      in_record = true;
      continue;
    }
    std::string_view record = line;
    if (in_record) {
      gathered.append(line);
      record = gathered;
    }
    // open() is read before the call, since ConvertRecord resets the scanner. It is true here only
    // when the last line had no break and its quoted field is unclosed.
    records.ConvertRecord(record, scanner.open(), record_line, out.pending());
    out.pending() += line_break;
    out.FlushIfFull();
    // Only now, because record may be a view of this buffer.
    gathered.clear();
    in_record = false;
  }
  // The input ended inside a quoted field, after a line break.
  if (in_record) records.ConvertRecord(gathered, scanner.open(), record_line, out.pending());
  return !reader.failed();
}

}  // namespace kedrow::cli
