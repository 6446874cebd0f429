// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kept_codes.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <utility>

#include "text/utf8_text.h"

namespace kedrow {
namespace {

using Sci = QsciScintillaBase;

// A container indicator of its own, drawn as nothing: the marks are never seen.
constexpr unsigned long kIndicator = Sci::INDIC_CONTAINER;

std::string_view EditorBytes(QsciScintilla& editor) {
  const auto length = static_cast<std::size_t>(editor.SendScintilla(Sci::SCI_GETLENGTH));
  const auto* bytes =
      static_cast<const char*>(editor.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
  return bytes ? std::string_view(bytes, length) : std::string_view();
}

// The pieces of `text` between `line_break`s, the empty ones left out, as ConvertSelection cuts
// a selection; `each` gets each piece's offset and bytes.
template <typename F>
void ForEachPiece(std::string_view text, std::string_view line_break, F&& each) {
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = line_break.empty() ? std::string_view::npos : text.find(line_break, at);
    const std::size_t piece_end = end == std::string_view::npos ? text.size() : end;
    if (piece_end > at) each(at, text.substr(at, piece_end - at));
    if (end == std::string_view::npos) break;
    at = end + line_break.size();
  }
}

}  // namespace

void TKeptCodes::Load(std::span<const TKeptCode> kept) {
  history_.clear();
  done_ = 0;
  inserting_at_ = -1;
  active_ = !kept.empty();
  editor_.SendScintilla(Sci::SCI_INDICSETSTYLE, kIndicator, static_cast<long>(Sci::INDIC_HIDDEN));
  editor_.SendScintilla(Sci::SCI_SETINDICATORCURRENT, kIndicator);
  const std::string_view text = EditorBytes(editor_);
  editor_.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, static_cast<long>(text.size()));
  // Neighbours with the same pair make one run: one fill each.
  std::vector<TRun> runs;
  for (const TKeptCode& each : kept) {
    char32_t c;
    const std::size_t n = each.offset < text.size() ? DecodeUtf8Char(text, each.offset, c) : 0;
    if (n == 0) continue;  // no character of the text starts there
    const auto at = static_cast<long>(each.offset);
    if (!runs.empty() && runs.back().offset + runs.back().length == at &&
        runs.back().code == each.code) {
      runs.back().length += static_cast<long>(n);
    } else {
      runs.push_back({at, static_cast<long>(n), each.code});
    }
  }
  Mark(0, runs);
}

std::vector<TKeptCode> TKeptCodes::Codes() const {
  std::vector<TKeptCode> codes;
  if (!active_) return codes;
  const std::string_view text = EditorBytes(editor_);
  for (const TRun& run : RunsIn(0, static_cast<long>(text.size()))) {
    char32_t c;
    for (auto at = static_cast<std::size_t>(run.offset);
         at < static_cast<std::size_t>(run.offset + run.length);) {
      const std::size_t n = DecodeUtf8Char(text, at, c);
      if (n == 0) break;
      codes.push_back({at, run.code});
      at += n;
    }
  }
  return codes;
}

std::vector<TKeptCodes::TRun> TKeptCodes::RunsIn(long at, long length) const {
  std::vector<TRun> runs;
  const long end = at + length;
  for (long p = at; p < end;) {
    const long value =
        editor_.SendScintilla(Sci::SCI_INDICATORVALUEAT, kIndicator, static_cast<long>(p));
    long next = editor_.SendScintilla(Sci::SCI_INDICATOREND, kIndicator, static_cast<long>(p));
    if (next <= p) next = end;  // no run ends after p: the rest is one
    next = std::min(next, end);
    if (value != 0) runs.push_back({p - at, next - p, static_cast<std::uint16_t>(value)});
    p = next;
  }
  return runs;
}

void TKeptCodes::Mark(long at, std::span<const TRun> runs) const {
  if (runs.empty()) return;
  // Each fill is reported to the editor's listeners, which have nothing to do with it.
  const long mask = editor_.SendScintilla(Sci::SCI_GETMODEVENTMASK);
  editor_.SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL);
  editor_.SendScintilla(Sci::SCI_SETINDICATORCURRENT, kIndicator);
  for (const TRun& run : runs) {
    editor_.SendScintilla(Sci::SCI_SETINDICATORVALUE, static_cast<unsigned long>(run.code));
    editor_.SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(at + run.offset),
                          run.length);
  }
  editor_.SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
}

void TKeptCodes::Record(bool insert, long at, long length, std::vector<TRun> runs) {
  // A new action ends what could be redone, in the editor's history too.
  history_.resize(done_);
  history_.push_back({insert, at, length, std::move(runs)});
  done_ = history_.size();
}

TKeptCodes::TAction* TKeptCodes::Step(bool undo, bool insert, long at, long length) {
  // Undoing an insertion deletes its text, and undoing a deletion inserts it again.
  TAction* action = nullptr;
  if (undo && done_ > 0) {
    action = &history_[done_ - 1];
    if (action->insert == insert) action = nullptr;
  } else if (!undo && done_ < history_.size()) {
    action = &history_[done_];
    if (action->insert != insert) action = nullptr;
  }
  if (action == nullptr || action->at != at || action->length != length) {
    // Not the action the history holds: what it remembers can no longer be placed.
    history_.clear();
    done_ = 0;
    return nullptr;
  }
  done_ += undo ? -1 : 1;
  return action;
}

void TKeptCodes::BeforeInsert(long at, long length, int type) {
  if (!active_) return;
  inserting_at_ = at;
  inserting_runs_.clear();
  if (type & (Sci::SC_PERFORMED_UNDO | Sci::SC_PERFORMED_REDO)) {
    if (TAction* action = Step((type & Sci::SC_PERFORMED_UNDO) != 0, true, at, length))
      inserting_runs_ = action->runs;
  } else {
    Record(true, at, length, {});
  }
}

void TKeptCodes::Inserted(long at, long length) {
  if (!active_ || inserting_at_ != at) return;
  inserting_at_ = -1;
  // Scintilla extends a run over text inserted inside it (between two marked neighbours with
  // the same pair): that text is new, or gets its own marks next.
  if (length > 0 &&
      editor_.SendScintilla(Sci::SCI_INDICATORVALUEAT, kIndicator, static_cast<long>(at)) != 0) {
    editor_.SendScintilla(Sci::SCI_SETINDICATORCURRENT, kIndicator);
    editor_.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(at), length);
  }
  Mark(at, inserting_runs_);
  inserting_runs_.clear();
}

void TKeptCodes::BeforeDelete(long at, long length, int type) {
  if (!active_) return;
  std::vector<TRun> runs = RunsIn(at, length);
  if (type & (Sci::SC_PERFORMED_UNDO | Sci::SC_PERFORMED_REDO)) {
    // Undoing an insertion takes its text with its marks now, for a redo to put back.
    if (TAction* action = Step((type & Sci::SC_PERFORMED_UNDO) != 0, false, at, length))
      action->runs = std::move(runs);
  } else {
    Record(false, at, length, std::move(runs));
  }
}

void TKeptCodes::BeforeReplace(long start, long end, std::string_view text,
                               std::string_view line_break) {
  replacing_runs_.clear();
  if (!active_) return;
  std::vector<TRun> old_runs = RunsIn(start, end - start);
  if (!old_runs.empty()) {
    // The old pieces in order, each with its offset, against the new ones.
    const std::string_view old_text = EditorBytes(editor_).substr(
        static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    std::vector<std::pair<std::size_t, std::string_view>> old_pieces;
    ForEachPiece(old_text, line_break, [&](std::size_t at, std::string_view piece) {
      old_pieces.emplace_back(at, piece);
    });
    // Both in order: each run is looked at for the pieces it lies in, not for every piece.
    std::size_t next = 0;
    std::size_t first_run = 0;
    ForEachPiece(text, line_break, [&](std::size_t at, std::string_view piece) {
      if (next >= old_pieces.size()) return;
      const auto [old_at, old_piece] = old_pieces[next++];
      const auto from = static_cast<long>(old_at);
      const auto to = from + static_cast<long>(old_piece.size());
      while (first_run < old_runs.size() &&
             old_runs[first_run].offset + old_runs[first_run].length <= from)
        ++first_run;
      if (piece != old_piece) return;
      for (std::size_t r = first_run; r < old_runs.size() && old_runs[r].offset < to; ++r) {
        const TRun& run = old_runs[r];
        const long run_start = std::max(run.offset, from);
        const long run_end = std::min(run.offset + run.length, to);
        if (run_start < run_end)
          replacing_runs_.push_back(
              {run_start - from + static_cast<long>(at), run_end - run_start, run.code});
      }
    });
  }
  // The editor records a deletion only of some text, and an insertion only of some.
  if (end > start) Record(false, start, end - start, std::move(old_runs));
  if (!text.empty()) Record(true, start, static_cast<long>(text.size()), {});
}

void TKeptCodes::AfterReplace(long start) {
  if (!active_) return;
  Mark(start, replacing_runs_);
  replacing_runs_.clear();
}

}  // namespace kedrow
