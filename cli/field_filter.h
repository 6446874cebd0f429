// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli on one field of a delimited file (--field): the other bytes are copied as read.
#pragma once

#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/delimited_record.h"
#include "cli/line_converter.h"
#include "cli/output.h"

namespace kedrow::cli {

// Converts field options.field of each record with a TLineConverter and copies everything
// else byte for byte: the other fields, their quoting, the line breaks. The converted field is
// quoted when its result needs it or the field was quoted. An empty field stays empty. A
// record without the field, or with a quoted field never closed, is copied unchanged with a
// warning (an error under --strict); with --header the first record is copied unchanged.
// Messages name the line a record begins on.
class TRecordConverter {
 public:
  TRecordConverter(const TCliOptions& options, TLineConverter& converter);

  // Appends the converted `record` (without its final line break) that begins on line
  // `line_number`; `unclosed` when the input ended inside a quoted field.
  void ConvertRecord(std::string_view record, bool unclosed, long long line_number,
                     std::string& out);

  // The scanner to feed the record's bytes to before ConvertRecord; reset by it.
  TRecordScanner& scanner() { return scanner_; }

 private:
  TLineConverter& converter_;
  TRecordScanner scanner_;
  int field_;
  char delimiter_;
  bool header_;
  std::string value_;
  std::string result_;
};

// Reads `in_fd` to its end and writes one output record per input record (a record spans
// lines where a quoted field holds line breaks). Returns false when reading fails, with errno
// set.
bool FilterFields(int in_fd, TRecordConverter& records, TOutput& out);

}  // namespace kedrow::cli
