// SPDX-License-Identifier: GPL-3.0-or-later
// One record of a delimited file (CSV, tab-separated), with the quoting of RFC 4180: a field
// that begins with '"' is quoted, may hold the delimiter, line breaks and '""' for a quote,
// and ends at the next lone '"'. A '"' anywhere else is an ordinary character (‹5'3"› needs no
// quoting), and bytes between a closing quote and the delimiter belong to the field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kedrow::cli {

// Finds one field of a record fed to it piece by piece, as the lines of the record are read.
//   Feed("a,\"b,c\",d") with delimiter ',' and field 1: begin() 2, end() 7 (‹"b,c"›), 3 fields.
class TRecordScanner {
 public:
  // `field` counts from 0.
  TRecordScanner(char delimiter, int field) : delimiter_(delimiter), wanted_(field) {}

  // Takes the next bytes of the record: a line, or the line break after it while open().
  void Feed(std::string_view bytes);

  // True when the bytes fed so far end inside a quoted field, so the record goes on past the
  // line break.
  bool open() const { return state_ == TState::Quoted; }

  // After the last bytes of the record: whether it has the field, and where its bytes are
  // (quotes included). A record of n delimiters has n + 1 fields; the empty record has one.
  bool found() const { return field_ >= wanted_; }
  std::size_t begin() const { return begin_; }
  std::size_t end() const { return field_ > wanted_ ? end_ : size_; }
  int fields() const { return field_ + 1; }

  // Ready for the next record.
  void Reset() { *this = TRecordScanner(delimiter_, wanted_); }

 private:
  enum class TState { FieldStart, Unquoted, Quoted, QuoteSeen, AfterQuote };

  void EndField();

  char delimiter_;
  int wanted_;
  TState state_ = TState::FieldStart;
  int field_ = 0;         // the field being read
  std::size_t size_ = 0;  // bytes fed
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// The text of a field as its bytes hold it: without its quotes, '""' read as '"'.
//   FieldValue("\"5'3\"\"\"") -> ‹5'3"›;  FieldValue("12mm") -> ‹12mm›;  FieldValue("\"1\"m") ->
//   ‹1m›.
std::string FieldValue(std::string_view raw);

// Appends `value` as a field: quoted, with '"' doubled, when it holds the delimiter, a quote,
// CR or LF, or when `quote` asks for it (the field it replaces was quoted).
//   AppendField(out, "1 2", ' ', false) appends ‹"1 2"›.
void AppendField(std::string& out, std::string_view value, char delimiter, bool quote);

}  // namespace kedrow::cli
