// SPDX-License-Identifier: GPL-3.0-or-later
// The CP932 pairs a loaded document had for the characters CP932 holds twice (FA 58 and 87 8D
// are both ㈱), kept beside the editor's text so that a save writes back the pair the file had
// wherever the text was not changed.
//
// Each such character is marked with a hidden indicator whose value is its pair. Scintilla moves
// the marks with every insertion and deletion before them and drops them with the text they are
// on. Text that comes in new (typed, pasted, dropped, from an input method) is never marked, even
// between two marked characters, so it saves as the preferred pair. What undo and redo put back
// gets back the marks it had: the editor's undo history is followed action by action, and each
// deletion keeps the marks of the text it took. A document without such characters costs nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "text/cp932_exact.h"

class QsciScintilla;

namespace kedrow {

class TKeptCodes {
 public:
  explicit TKeptCodes(QsciScintilla& editor) : editor_(editor) {}

  // A document was loaded with these pairs (in the order of the text), and the undo history
  // emptied: the marks and the history start again.
  void Load(std::span<const TKeptCode> kept);
  // The pairs of the marked characters now, for a save (Utf8ToCp932Exact).
  std::vector<TKeptCode> Codes() const;

  // From the editor's reports of each change (SCN_MODIFIED's type): before an insertion, once
  // its text is in place, and before a deletion.
  void BeforeInsert(long at, long length, int type);
  void Inserted(long at, long length);
  void BeforeDelete(long at, long length, int type);

  // The program's own replacement of [start, end) by `text`, which the editor does not report,
  // as one deletion and one insertion of its undo history. Each piece of the new text between
  // `line_break`s that is byte for byte the next non-empty piece of the old one (a line that a
  // conversion kept as it was) keeps its marks. Call before the replacement and After… after it.
  void BeforeReplace(long start, long end, std::string_view text, std::string_view line_break);
  void AfterReplace(long start);

 private:
  // A marked stretch, relative to the change it belongs to: one or more characters of a pair.
  struct TRun {
    long offset;
    long length;
    std::uint16_t code;
  };
  // One action of the undo history as the editor performed it, with the marks of its text.
  struct TAction {
    bool insert;
    long at;
    long length;
    std::vector<TRun> runs;
  };

  std::vector<TRun> RunsIn(long at, long length) const;
  void Mark(long at, std::span<const TRun> runs) const;
  // The action that undo (back) or redo undoes or does again, when it is the one the editor
  // reports; nullptr, with the history dropped, when the two no longer agree.
  TAction* Step(bool undo, bool insert, long at, long length);
  void Record(bool insert, long at, long length, std::vector<TRun> runs);

  QsciScintilla& editor_;
  bool active_ = false;  // a document with marks was loaded
  std::vector<TAction> history_;
  std::size_t done_ = 0;  // the actions of history_ in effect; those after it can be redone
  // The insertion under way: where, and the marks its text is to get back.
  long inserting_at_ = -1;
  std::vector<TRun> inserting_runs_;
  std::vector<TRun> replacing_runs_;
};

}  // namespace kedrow
