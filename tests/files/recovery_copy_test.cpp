// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/recovery_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "files/whole_file.h"
#include "tests/files/temp_dir.h"

namespace kedrow {
namespace {

using testing::CountEntries;
using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;

TEST(RecoveryFolder, IsTheUsersStateFolder) {
  EXPECT_EQ(RecoveryFolder("/x/state", "/home/u"), "/x/state/kedrow");
  EXPECT_EQ(RecoveryFolder(nullptr, "/home/u"), "/home/u/.local/state/kedrow");
  EXPECT_EQ(RecoveryFolder("relative", "/home/u"), "/home/u/.local/state/kedrow");
  EXPECT_EQ(RecoveryFolder("", nullptr), "");
}

// The recovery copies in a folder that the save may not have made yet. (A copy being written
// when the kill came may leave its hidden temporary file, as any whole-file write does; the next
// copy of the same document removes it.)
std::size_t CopiesIn(const std::string& folder) {
  if (!std::filesystem::exists(folder)) return 0;
  std::size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    n += entry.path().extension() == ".recovery";
  return n;
}

// A file with two names is saved in place.
struct THardLinked {
  TTempDir dir;
  TTempDir state;
  std::string doc = dir.Path("doc.txt");
  std::string other = dir.Path("other name.txt");
  std::string folder = state.Path("kedrow");
  explicit THardLinked(const std::string& bytes) {
    WriteBytes(doc, bytes);
    EXPECT_EQ(::link(doc.c_str(), other.c_str()), 0);
  }
};

TEST(RecoveryCopy, IsKeptOnlyForTheTimeOfTheWrite) {
  THardLinked f("old");
  const TInPlaceRecovery recovery{f.folder};
  EXPECT_FALSE(ReplaceWholeFile(f.doc, "new", &recovery));
  EXPECT_EQ(ReadBytes(f.other), "new");
  EXPECT_EQ(CountEntries(f.folder), 0u);

  // No folder for it (a file stands in the way, for root too): nothing is written unless the
  // user agrees.
  const std::string blocked = f.state.Path("file") + "/kedrow";
  WriteBytes(f.state.Path("file"), "");
  const TInPlaceRecovery none{blocked};
  EXPECT_EQ(ReplaceWholeFile(f.doc, "newer", &none), TFileError::NoRecoveryCopy);
  const TInPlaceRecovery empty{""};
  EXPECT_EQ(ReplaceWholeFile(f.doc, "newer", &empty), TFileError::NoRecoveryCopy);
  EXPECT_EQ(ReadBytes(f.doc), "new");
  const TInPlaceRecovery agreed{blocked, true};
  EXPECT_FALSE(ReplaceWholeFile(f.doc, "newer", &agreed));
  EXPECT_EQ(ReadBytes(f.other), "newer");
}

// The copy a save in place of `doc` from `old` to `replacement` writes before its first byte.
void WriteCopy(const THardLinked& f, const std::string& old, const std::string& replacement) {
  struct stat st {};
  ASSERT_EQ(::stat(f.doc.c_str(), &st), 0);
  ASSERT_FALSE(WriteRecoveryCopy(f.folder, f.doc, st, old, replacement));
}

TEST(RecoveryCopy, IsOfferedOnlyForATornFileAndRestoresItByteForByte) {
  const std::string old("old\0bytes\r\n\x82\xA0 and more", 23);
  THardLinked f(old);
  WriteCopy(f, old, "new");
  // As the save left it before a byte was written, or once every byte was: no question.
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Finished);
  EXPECT_EQ(CountEntries(f.folder), 0u);

  WriteCopy(f, old, "new");
  WriteBytes(f.doc, "new");
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Finished);

  // Torn (the new bytes written, the old end not cut yet): found under either name of the file,
  // and through a link.
  WriteBytes(f.doc, old);
  WriteCopy(f, old, "new");
  WriteBytes(f.doc, "new" + old.substr(3));
  std::filesystem::create_symlink("doc.txt", f.dir.Path("link.txt"));
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.dir.Path("link.txt")), TRecoveryState::Torn);
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.dir.Path("./doc.txt")), TRecoveryState::Torn);
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.other), TRecoveryState::None);  // its own name
  EXPECT_FALSE(RestoreRecoveryCopy(f.folder, f.doc));
  EXPECT_EQ(ReadBytes(f.other), old);
  EXPECT_EQ(CountEntries(f.folder), 0u);
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::None);

  // A copy that is not whole is none, and so is one whose header was changed.
  WriteCopy(f, old, "new");
  const std::string copy = RecoveryCopyPath(f.folder, f.doc);
  const std::string whole = ReadBytes(copy);
  WriteBytes(copy, whole.substr(0, whole.size() - 1));
  WriteBytes(f.doc, "new" + old.substr(3));
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::None);
  EXPECT_NE(RestoreRecoveryCopy(f.folder, f.doc), std::error_code());
  std::string forged = whole;
  forged[30] ^= 1;  // the inode
  WriteBytes(copy, forged);
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::None);
  EXPECT_EQ(ReadBytes(f.doc), "new" + old.substr(3));
}

// A copy an earlier version wrote, with only the stamps of the old and the new bytes: it cannot
// tell a torn file from later work, so it never offers the restore as the default, and goes once
// the file holds either whole.
TEST(RecoveryCopy, OfAnEarlierVersionIsKeptForTheUserToDecide) {
  const std::string old = "old text";
  THardLinked f(old);
  const auto number = [](std::uint64_t n) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
    return bytes;
  };
  const std::string canonical = std::filesystem::canonical(f.doc).string();
  const TFileStamp old_stamp = StampOf(old), new_stamp = StampOf("new");
  std::filesystem::create_directory(f.folder);
  const std::string earlier = "KEDROW RECOVERY 1\n" + number(canonical.size()) +
                              number(old_stamp.size) + number(old_stamp.hash) +
                              number(new_stamp.size) + number(new_stamp.hash) + canonical + old;
  WriteBytes(RecoveryCopyPath(f.folder, f.doc), earlier);
  WriteBytes(f.doc, "new text");
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Changed);
  EXPECT_FALSE(RestoreRecoveryCopy(f.folder, f.doc));
  EXPECT_EQ(ReadBytes(f.doc), old);
  WriteBytes(RecoveryCopyPath(f.folder, f.doc), earlier);
  WriteBytes(f.doc, "new");
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Finished);
  EXPECT_EQ(CountEntries(f.folder), 0u);
}

// Blocks of 512 bytes, the old ones '0'-'9' and the new ones 'a'-'z', told apart at every byte.
std::string Pattern(std::size_t size, char first, int letters) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>(first + (i * 7 + i / 13) % letters);
  return bytes;
}

// What the file holds when the copy is looked at: a state a broken save can leave asks for the
// restore (Torn); anything else is later work (Changed), which the copy must not overwrite unasked.
TEST(RecoveryCopy, TellsAStateTheBrokenSaveLeftFromLaterWork) {
  const std::string old = Pattern(3000, '0', 10);
  const std::string replacement = Pattern(2100, 'a', 26);
  const auto mix = [&](std::initializer_list<std::pair<std::size_t, bool>> pieces) {
    // Pieces [from, to) of the new (true) or the old (false) bytes, in order.
    std::string bytes;
    for (const auto& [to, is_new] : pieces)
      bytes += (is_new ? replacement : old).substr(bytes.size(), to - bytes.size());
    return bytes;
  };
  const struct {
    const char* why;
    std::string now;
    TRecoveryState state;
  } cases[] = {
      {"killed between pages of the write", mix({{1024, true}, {3000, false}}),
       TRecoveryState::Torn},
      {"every new byte written, the old end not cut", mix({{2100, true}, {3000, false}}),
       TRecoveryState::Torn},
      {"a power loss kept some blocks of each, in any order",
       mix({{512, false}, {1024, true}, {1536, false}, {2100, true}, {3000, false}}),
       TRecoveryState::Torn},
      {"cut to the new size before every block was on the disk", mix({{1536, true}, {2100, false}}),
       TRecoveryState::Torn},
      {"the old bytes whole", old, TRecoveryState::Finished},
      {"the new bytes whole", replacement, TRecoveryState::Finished},
      {"later work saved over it", "LATER WORK", TRecoveryState::Changed},
      {"one byte edited in a new block", mix({{1024, true}, {3000, false}}).replace(700, 1, "#"),
       TRecoveryState::Changed},
      {"one byte edited in an old block", mix({{1024, true}, {3000, false}}).replace(2900, 1, "#"),
       TRecoveryState::Changed},
      {"the old end cut away by hand", mix({{2100, true}, {2500, false}}).substr(0, 2099),
       TRecoveryState::Changed},
      {"longer than either", old + "x", TRecoveryState::Changed},
      {"new and old within one block, where no write stops", mix({{700, true}, {3000, false}}),
       TRecoveryState::Changed},
  };
  THardLinked f(old);
  for (const auto& c : cases) {
    WriteBytes(f.doc, old);
    WriteCopy(f, old, replacement);
    WriteBytes(f.doc, c.now);
    EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), c.state) << c.why;
    RemoveRecoveryCopy(f.folder, f.doc);
  }

  // The torn bytes in another file put in the document's place: not the file the save was cut off
  // in, so later work too.
  WriteBytes(f.doc, old);
  WriteCopy(f, old, replacement);
  std::filesystem::remove(f.doc);
  WriteBytes(f.doc, mix({{1024, true}, {3000, false}}));
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Changed);
  // Kept, for the user to decide, and restored when the user says so.
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Changed);
  EXPECT_FALSE(RestoreRecoveryCopy(f.folder, f.doc));
  EXPECT_EQ(ReadBytes(f.doc), old);
}

// Runs `save` in a child, traced, and kills it at the first stop on the way into or out of a
// system call for which `kill_here(stop, call)` holds: `stop` counts from 1, `call` is the number
// of the call being entered, -1 on the way out. False when the save finished first.
template <class Save, class KillHere>
bool KillSaveAt(Save save, KillHere kill_here) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::raise(SIGSTOP);
    const std::error_code error = save();
    if (error) std::cerr << "the save failed: " << error.message() << "\n";
    ::_exit(error ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int seen = 0;
  int signal = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, child, nullptr, signal);
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      return false;
    }
    signal = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    const bool known = ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) > 0;
    const long call =
        known && info.op == PTRACE_SYSCALL_INFO_ENTRY ? static_cast<long>(info.entry.nr) : -1;
    if (kill_here(++seen, call)) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return true;
    }
  }
}

// A save in place through `f.doc`, killed at its `stop`-th stop.
bool KillSaveAtStop(const THardLinked& f, const std::string& bytes, int stop) {
  return KillSaveAt(
      [&] {
        const TInPlaceRecovery recovery{f.folder};
        return ReplaceWholeFile(f.doc, bytes, &recovery);
      },
      [&](int seen, long) { return seen == stop; });
}

// Killed at every step, the file is whole, old or new, or the copy gives back the old bytes.
TEST(RecoveryCopy, ASaveInPlaceKilledAtEveryStepLosesNothing) {
#ifdef KEDROW_TESTS_UNDER_EMULATOR
  GTEST_SKIP() << "the traced system calls would be the emulator's own";
#endif
  const std::string old = std::string(300000, 'o') + "the old end";
  const std::string replacement = std::string(100000, 'n') + "the new end";
  THardLinked f(old);
  int steps = 0, old_whole = 0, new_whole = 0, restored = 0;
  for (int stop = 1;; ++stop) {
    WriteBytes(f.doc, old);
    if (!KillSaveAtStop(f, replacement, stop)) break;
    ++steps;
    const std::string now = ReadBytes(f.doc);
    if (now == old || now == replacement) {
      ++(now == old ? old_whole : new_whole);
      const TRecoveryState state = InspectRecoveryCopy(f.folder, f.doc);
      EXPECT_TRUE(state == TRecoveryState::None || state == TRecoveryState::Finished) << stop;
    } else {
      ++restored;
      ASSERT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Torn) << stop;
      ASSERT_FALSE(RestoreRecoveryCopy(f.folder, f.doc)) << stop;
      ASSERT_TRUE(ReadBytes(f.other) == old) << stop;
    }
    EXPECT_TRUE(std::filesystem::equivalent(f.doc, f.other)) << stop;
    EXPECT_EQ(CopiesIn(f.folder), 0u) << stop;
  }
  EXPECT_TRUE(ReadBytes(f.other) == replacement);
  EXPECT_EQ(CountEntries(f.folder), 0u);
  // The kills reached the moment the file holds neither.
  EXPECT_GT(restored, 0);
  std::cout << "killed at " << steps << " steps: old whole " << old_whole << ", new whole "
            << new_whole << ", torn and restored from the copy " << restored << "\n";
  RecordProperty("kills", steps);
  RecordProperty("torn_restored", restored);
}

// The case of the report: a save through doc.txt killed at its ftruncate leaves a torn file;
// then doc.link, the same file, is saved with later work. Its copy must not offer the old bytes
// back as if the save had just broken off.
TEST(RecoveryCopy, LaterWorkThroughAnotherNameIsNotTornAnyMore) {
#ifdef KEDROW_TESTS_UNDER_EMULATOR
  GTEST_SKIP() << "the traced system calls would be the emulator's own";
#endif
  const std::string old = std::string(5000, 'o') + "the old end";
  THardLinked f(old);
  ASSERT_TRUE(KillSaveAt(
      [&] {
        const TInPlaceRecovery recovery{f.folder};
        return ReplaceWholeFile(f.doc, "new", &recovery);
      },
      [](int, long call) { return call == SYS_ftruncate; }));
  ASSERT_EQ(ReadBytes(f.other), "new" + old.substr(3));
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Torn);

  const TInPlaceRecovery recovery{f.folder};
  ASSERT_FALSE(ReplaceWholeFile(f.other, "LATER WORK", &recovery));
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Changed);
  EXPECT_EQ(ReadBytes(f.doc), "LATER WORK");
  EXPECT_EQ(CopiesIn(f.folder), 1u);
}

// Only the user's own files in a folder the user owns: root's 0600 file is not where a planted
// link leads the copy, nor is a copy in another user's folder taken for one.
TEST(RecoveryCopy, IsWrittenOnlyIntoTheUsersOwnFolderAndNeverThroughALink) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's links";
  const uid_t nobody = 65534;
  const std::string old = "root's old text";
  THardLinked f(old);
  ASSERT_EQ(::chmod(f.state.Dir().c_str(), 0755), 0);
  const std::string secret = f.state.Path("secret");
  WriteBytes(secret, "root's secret");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);

  // A link at the copy's own name is replaced, not followed.
  std::filesystem::create_directory(f.folder);
  ASSERT_EQ(::chmod(f.folder.c_str(), 0700), 0);
  const std::string copy = RecoveryCopyPath(f.folder, f.doc);
  std::filesystem::create_symlink(secret, copy);
  ASSERT_EQ(::lchown(copy.c_str(), nobody, nobody), 0);
  const TInPlaceRecovery recovery{f.folder};
  EXPECT_FALSE(ReplaceWholeFile(f.doc, "new", &recovery));
  EXPECT_EQ(ReadBytes(secret), "root's secret");
  WriteBytes(f.doc, old);
  WriteCopy(f, old, "new");
  EXPECT_FALSE(std::filesystem::is_symlink(copy));
  EXPECT_EQ(ReadBytes(secret), "root's secret");
  RemoveRecoveryCopy(f.folder, f.doc);

  // Another user's folder in its place, or a link to one, takes no copy and offers none.
  const struct {
    const char* why;
    bool link;
  } folders[] = {{"another user's folder", false}, {"a link to another user's folder", true}};
  for (const auto& c : folders) {
    std::filesystem::remove_all(f.folder);
    const std::string theirs = f.state.Path("theirs");
    std::filesystem::remove_all(theirs);
    std::filesystem::create_directory(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), nobody, nobody), 0);
    if (c.link) {
      std::filesystem::create_symlink(theirs, f.folder);
      ASSERT_EQ(::lchown(f.folder.c_str(), nobody, nobody), 0);
    } else {
      std::filesystem::rename(theirs, f.folder);
    }
    const std::string planted = RecoveryCopyPath(f.folder, f.doc);
    std::filesystem::create_symlink(secret, planted);
    EXPECT_EQ(ReplaceWholeFile(f.doc, "newer", &recovery), TFileError::NoRecoveryCopy) << c.why;
    EXPECT_EQ(ReadBytes(secret), "root's secret") << c.why;
    EXPECT_EQ(ReadBytes(f.doc), old) << c.why;
    EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::None) << c.why;
  }
}

// The copy is no more open to others than the document: a 0600 document's bytes never land in a
// copy others may read.
TEST(RecoveryCopy, HasTheDocumentsPermissions) {
  const mode_t mask = ::umask(022);
  for (const mode_t mode : {0600, 0640, 0644, 0660, 0666}) {
    THardLinked f("old");
    ASSERT_EQ(::chmod(f.doc.c_str(), mode), 0);
    WriteCopy(f, "old", "new");
    struct stat st {};
    ASSERT_EQ(::stat(RecoveryCopyPath(f.folder, f.doc).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    ASSERT_EQ(::stat(f.folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
  }
  ::umask(mask);
}

// The names of the hidden files in `dir` that look like a save's temporary name for "doc.txt".
std::vector<std::string> HiddenNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().rfind(".doc.txt.", 0) == 0)
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A save by rename killed at every step, between the naming and the rename among them, leaves a
// hidden name at most until the next save or start, which removes it, and only it: another
// program's file that looks alike stays.
TEST(TemporaryRecord, ARenameSaveKilledAtEveryStepLeavesNothingBehindForLong) {
#ifdef KEDROW_TESTS_UNDER_EMULATOR
  GTEST_SKIP() << "the traced system calls would be the emulator's own";
#endif
  TTempDir dir;
  TTempDir state;
  const std::string doc = dir.Path("doc.txt");
  const std::string folder = state.Path("kedrow");
  const std::string theirs = ".doc.txt.abcd1234";
  WriteBytes(dir.Path(theirs), "another program's");
  const std::string old = "the old text";
  const std::string replacement = std::string(100000, 'n');
  const TInPlaceRecovery recovery{folder};
  int steps = 0, left = 0;
  for (int stop = 1;; ++stop) {
    WriteBytes(doc, old);
    if (!KillSaveAt([&] { return ReplaceWholeFile(doc, replacement, &recovery); },
                    [&](int seen, long) { return seen == stop; }))
      break;
    ++steps;
    const std::string now = ReadBytes(doc);
    EXPECT_TRUE(now == old || now == replacement) << stop;
    left += HiddenNames(dir.Dir()).size() > 1;
    // Half the time the next start cleans up, half the time the next save.
    if (stop % 2) {
      RemoveLeftTemporaries(folder);
    } else {
      ASSERT_FALSE(ReplaceWholeFile(doc, old, &recovery)) << stop;
    }
    EXPECT_EQ(HiddenNames(dir.Dir()), std::vector<std::string>{theirs}) << stop;
    EXPECT_EQ(CountEntries(dir.Dir()), 2u) << stop;
    if (std::filesystem::exists(folder)) {
      EXPECT_EQ(CountEntries(folder), 0u) << stop;
    }
  }
  EXPECT_EQ(ReadBytes(dir.Path(theirs)), "another program's");
  // The kills reached the moment between the naming and the rename.
  EXPECT_GT(left, 0);
  std::cout << "killed at " << steps << " steps, " << left
            << " of them between naming and rename\n";
}

// A note a running save holds, and a noted name that is now another file, are left alone.
TEST(TemporaryRecord, RemovesOnlyTheNotedFileOfASaveThatIsGone) {
  TTempDir dir;
  TTempDir state;
  const std::string folder = state.Path("kedrow");
  const std::string ours = dir.Path(".doc.txt.aaaaaaaa");
  const std::string replaced = dir.Path(".doc.txt.bbbbbbbb");
  const std::string empty_theirs = dir.Path(".doc.txt.cccccccc");
  WriteBytes(ours, "ours");
  WriteBytes(replaced, "ours too");
  {
    TTemporaryRecord running(folder);
    const int fd = ::open(ours.c_str(), O_RDONLY);
    running.Note(ours, fd);
    ::close(fd);
    RemoveLeftTemporaries(folder);
    EXPECT_TRUE(std::filesystem::exists(ours));
  }
  EXPECT_EQ(CountEntries(folder), 0u);  // the note went with the save

  // Notes of saves that are gone: their own file is removed; a file put at a noted name since,
  // or a file another user made at a name noted before the file was made, is not.
  const pid_t child = ::fork();
  if (child == 0) {
    TTemporaryRecord a(folder);
    const int fd = ::open(ours.c_str(), O_RDONLY);
    a.Note(ours, fd);
    TTemporaryRecord b(folder);
    const int other = ::open(replaced.c_str(), O_RDONLY);
    b.Note(replaced, other);
    TTemporaryRecord c(folder);
    c.Note(empty_theirs, -1);
    ::_exit(0);  // killed, in effect: no destructor removes the notes
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  std::filesystem::remove(replaced);
  WriteBytes(replaced, "someone else's");
  WriteBytes(empty_theirs, "");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(empty_theirs.c_str(), 65534, 65534), 0);
  }
  EXPECT_EQ(CountEntries(folder), 3u);
  RemoveLeftTemporaries(folder);
  EXPECT_FALSE(std::filesystem::exists(ours));
  EXPECT_EQ(ReadBytes(replaced), "someone else's");
  EXPECT_EQ(::geteuid() == 0, std::filesystem::exists(empty_theirs));
  EXPECT_EQ(CountEntries(folder), 0u);
}

}  // namespace
}  // namespace kedrow
