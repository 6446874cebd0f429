// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/delimited_record.h"

namespace kedrow::cli {

// Walks a record byte by byte through a small quoting state machine that finds the offsets of one
// wanted field, then strips or restores that field's quotes. State and the byte count outlive each
// call, so a record may arrive in pieces cut at any point. Offsets count from the record's first
// byte, so a reset must come between records.
void TRecordScanner::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    switch (state_) {
      case TState::FieldStart:
        if (field_ == wanted_) begin_ = size_;
        if (c == '"') {
          state_ = TState::Quoted;
        } else if (c == delimiter_) {
          EndField();
        } else {
          state_ = TState::Unquoted;
        }
        break;
      case TState::Unquoted:
      case TState::AfterQuote:
        if (c == delimiter_) EndField();
        break;
      case TState::Quoted:
        if (c == '"') state_ = TState::QuoteSeen;
        break;
      case TState::QuoteSeen:  // '""' is a quote; a lone '"' closed the field
        if (c == '"') {
          state_ = TState::Quoted;
        } else if (c == delimiter_) {
          EndField();
        } else {
          state_ = TState::AfterQuote;
        }
        break;
    }
    ++size_;
  }
  // An empty field at the end has no byte of its own.
  if (state_ == TState::FieldStart && field_ == wanted_) begin_ = size_;
}

void TRecordScanner::EndField() {
  // The delimiter is not counted in size_ yet, so end_ is its own offset and excludes it.
  if (field_ == wanted_) end_ = size_;
  ++field_;
  state_ = TState::FieldStart;
}

std::string FieldValue(std::string_view raw) {
  if (!raw.starts_with('"')) return std::string(raw);
  std::string value;
  std::size_t i = 1;
  for (; i < raw.size(); ++i) {
    if (raw[i] != '"') {
      value += raw[i];
    } else if (i + 1 < raw.size() && raw[i + 1] == '"') {
      value += '"';
      ++i;
    } else {
      break;  // the closing quote; what follows it is kept as it stands
    }
  }
  // For ‹"1"m› the loop stops at i = 2 and "m" is appended; without a closing quote i reaches the
  // size and nothing is left to add.
  if (i < raw.size()) value.append(raw.substr(i + 1));
  return value;
}

void AppendField(std::string& out, std::string_view value, char delimiter, bool quote) {
  for (const char c : value) {
    if (c == delimiter || c == '"' || c == '\r' || c == '\n') quote = true;
  }
  if (!quote) {
    out += value;
    return;
  }
  out += '"';
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace kedrow::cli
