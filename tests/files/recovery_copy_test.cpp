// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/recovery_copy.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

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

TEST(RecoveryCopy, IsOfferedOnlyForATornFileAndRestoresItByteForByte) {
  const std::string old("old\0bytes\r\n\x82\xA0 and more", 23);
  THardLinked f(old);
  ASSERT_FALSE(WriteRecoveryCopy(f.folder, f.doc, old, StampOf("new")));
  // As the save left it before a byte was written, or once every byte was: no question.
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Finished);
  EXPECT_EQ(CountEntries(f.folder), 0u);

  ASSERT_FALSE(WriteRecoveryCopy(f.folder, f.doc, old, StampOf("new")));
  WriteBytes(f.doc, "new");
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Finished);

  // Torn: found under either name of the file, and through a link.
  ASSERT_FALSE(WriteRecoveryCopy(f.folder, f.doc, old, StampOf("new")));
  WriteBytes(f.doc, "newbytes\r\n\x82\xA0 and more");
  std::filesystem::create_symlink("doc.txt", f.dir.Path("link.txt"));
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.dir.Path("link.txt")), TRecoveryState::Torn);
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.dir.Path("./doc.txt")), TRecoveryState::Torn);
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.other), TRecoveryState::None);  // its own name
  EXPECT_FALSE(RestoreRecoveryCopy(f.folder, f.doc));
  EXPECT_EQ(ReadBytes(f.other), old);
  EXPECT_EQ(CountEntries(f.folder), 0u);
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::None);

  // A copy that is not whole is none.
  ASSERT_FALSE(WriteRecoveryCopy(f.folder, f.doc, old, StampOf("new")));
  const std::string copy = RecoveryCopyPath(f.folder, f.doc);
  std::string bytes = ReadBytes(copy);
  bytes.pop_back();
  WriteBytes(copy, bytes);
  WriteBytes(f.doc, "torn");
  EXPECT_EQ(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::None);
  EXPECT_NE(RestoreRecoveryCopy(f.folder, f.doc), std::error_code());
  EXPECT_EQ(ReadBytes(f.doc), "torn");
}

// Runs a save in place in a child, traced, and kills it at its `stop`-th stop on the way into or
// out of a system call. False when the save finished before that stop.
bool KillSaveAtStop(const THardLinked& f, const std::string& bytes, int stop) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::raise(SIGSTOP);
    const TInPlaceRecovery recovery{f.folder};
    const std::error_code error = ReplaceWholeFile(f.doc, bytes, &recovery);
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
    if (++seen == stop) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return true;
    }
  }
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
      EXPECT_NE(InspectRecoveryCopy(f.folder, f.doc), TRecoveryState::Torn) << stop;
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

}  // namespace
}  // namespace kedrow
