// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/whole_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/recovery_copy.h"
#include "tests/files/temp_dir.h"

namespace kedrow {
namespace {

using testing::CountEntries;
using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(ReadWholeFile, ReadsEveryByteAndNamesWhatItCannotRead) {
  TTempDir dir;
  const std::string bytes("a\0b\r\n\xFF", 6);
  WriteBytes(dir.Path("f"), bytes);
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);

  std::string got = "old";
  EXPECT_FALSE(ReadWholeFile(dir.Path("f"), got, 100));
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(ReadWholeFile(dir.Path("f"), got, 5), std::errc::file_too_large);
  EXPECT_EQ(got, "");
  EXPECT_EQ(ReadWholeFile(dir.Path("none"), got, 100), std::errc::no_such_file_or_directory);
  EXPECT_EQ(ReadWholeFile(dir.Dir(), got, 100), std::errc::is_a_directory);
  // A FIFO without a writer would block a plain open and read.
  EXPECT_EQ(ReadWholeFile(dir.Path("fifo"), got, 100), TFileError::NotRegularFile);
}

TEST(ReplaceWholeFile, KeepsPermissionsAndFollowsLinks) {
  TTempDir dir;
  const std::string file = dir.Path("doc.txt");
  WriteBytes(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  EXPECT_FALSE(ReplaceWholeFile(file, "new"));
  EXPECT_EQ(ReadBytes(file), "new");
  EXPECT_EQ(ModeOf(file), 0640u);

  const std::string link = dir.Path("link.txt");
  std::filesystem::create_symlink("doc.txt", link);
  EXPECT_FALSE(ReplaceWholeFile(link, "via link"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(file), "via link");

  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_FALSE(ReplaceWholeFile(dir.Path("fresh"), ""));
  EXPECT_EQ(ModeOf(dir.Path("fresh")), 0666u & ~mask);
  EXPECT_EQ(CountEntries(dir.Dir()), 3u);
}

TEST(ReplaceWholeFile, RefusesWhatIsNoPlainWritableFile) {
  TTempDir dir;
  std::filesystem::create_directory(dir.Path("folder"));
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReplaceWholeFile(dir.Path("folder"), "x"), std::errc::is_a_directory);
  EXPECT_EQ(ReplaceWholeFile(dir.Path("fifo"), "x"), TFileError::NotRegularFile);
  EXPECT_EQ(ReplaceWholeFile(dir.Path("no/such/folder"), "x"),
            std::errc::no_such_file_or_directory);
  EXPECT_EQ(ReplaceWholeFile("", "x"), std::errc::no_such_file_or_directory);
  EXPECT_EQ(CountEntries(dir.Dir()), 2u);
}

// Root may write any file, but a file marked read-only is kept for root too.
TEST(ReplaceWholeFile, KeepsAReadOnlyFile) {
  TTempDir dir;
  const std::string file = dir.Path("ro");
  WriteBytes(file, "keep");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(ReplaceWholeFile(file, "lost"), std::errc::permission_denied);
  EXPECT_EQ(ReadBytes(file), "keep");
}

// A file size limit makes write() fail part-way, as a full disk does.
TEST(ReplaceWholeFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TTempDir dir;
  const std::string file = dir.Path("doc.txt");
  WriteBytes(file, "the old text");
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  void (*old_handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::error_code error = ReplaceWholeFile(file, std::string(10000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(error, std::errc::file_too_large);
  EXPECT_EQ(ReadBytes(file), "the old text");
  EXPECT_EQ(CountEntries(dir.Dir()), 1u);
}

// Runs `save` in a child process and returns its wait status.
template <class Save>
int InChild(Save save) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(save());
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// The file size limit stops the child with SIGXFSZ in the middle of writing the new content, as
// a kill or a power cut would: the folder holds the old file and nothing else.
TEST(ReplaceWholeFile, ASaveKilledHalfWayLeavesTheOldFileAndNothingElse) {
  TTempDir dir;
  const std::string file = dir.Path("big.txt");
  WriteBytes(file, "the old text");
  const int status = InChild([&] {
    const rlimit small{1 << 20, 1 << 20};
    ::signal(SIGXFSZ, SIG_DFL);
    ::setrlimit(RLIMIT_FSIZE, &small);
    return ReplaceWholeFile(file, std::string(8 << 20, 'x')) ? 1 : 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(ReadBytes(file), "the old text");
  EXPECT_EQ(CountEntries(dir.Dir()), 1u);
}

TEST(ReplaceWholeFile, CreatesTheTargetOfALinkToNothingYet) {
  TTempDir dir;
  std::filesystem::create_directory(dir.Path("dotfiles"));
  const std::string link = dir.Path("Kedrow.ini");
  std::filesystem::create_symlink("dotfiles/Kedrow.ini", link);
  EXPECT_FALSE(ReplaceWholeFile(link, "[Form]\n"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(dir.Path("dotfiles/Kedrow.ini")), "[Form]\n");
}

TEST(ReplaceWholeFile, AFileWithHardLinksIsWrittenInPlaceAndKeepsThem) {
  TTempDir dir;
  const std::string file = dir.Path("doc.txt");
  const std::string other = dir.Path("other name.txt");
  WriteBytes(file, "the old text");
  ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
  EXPECT_FALSE(ReplaceWholeFile(file, "new"));
  EXPECT_EQ(ReadBytes(other), "new");
  EXPECT_TRUE(std::filesystem::equivalent(file, other));
  EXPECT_EQ(CountEntries(dir.Dir()), 2u);

  // A write that fails part-way puts the old bytes back.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  void (*old_handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::error_code error = ReplaceWholeFile(file, std::string(10000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(error, std::errc::file_too_large);
  EXPECT_EQ(ReadBytes(other), "new");
  EXPECT_TRUE(std::filesystem::equivalent(file, other));
}

// The user may write the file but not its folder: the file is written where it is. Root, for
// whom no folder is closed, tries it as the user "nobody", in /tmp, which that user can enter
// whatever root's TMPDIR is.
TEST(ReplaceWholeFile, AFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
  const bool root = ::geteuid() == 0;
  TTempDir dir(root ? std::filesystem::path("/tmp") : std::filesystem::temp_directory_path());
  const std::string file = dir.Path("doc.txt");
  WriteBytes(file, "the old text");
  const uid_t nobody = 65534;
  if (root) {
    ASSERT_EQ(::chmod(dir.Dir().c_str(), 0755), 0);
    ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
  } else {
    ASSERT_EQ(::chmod(dir.Dir().c_str(), 0555), 0);
  }
  const int status = InChild([&] {
    if (root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) return 2;
    const std::error_code error = ReplaceWholeFile(file, "new");
    return error ? 1 : 0;
  });
  ::chmod(dir.Dir().c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(file), "new");
  EXPECT_EQ(CountEntries(dir.Dir()), 1u);
}

// A new document's name is taken as it is, and only while nothing is there: a link planted at it
// leads nowhere, and what is there stays.
TEST(CreateNewFile, TakesTheNameOnlyWhileNothingIsThere) {
  TTempDir dir;
  std::filesystem::create_directory(dir.Path("elsewhere"));
  const std::string planted = dir.Path("elsewhere/planted.conf");
  std::filesystem::create_symlink(planted, dir.Path("dangling.txt"));
  WriteBytes(dir.Path("theirs.txt"), "theirs");
  std::filesystem::create_symlink("theirs.txt", dir.Path("link.txt"));

  EXPECT_FALSE(CreateNewFile(dir.Path("new.txt"), "mine"));
  EXPECT_EQ(ReadBytes(dir.Path("new.txt")), "mine");
  EXPECT_EQ(CreateNewFile(dir.Path("new.txt"), "again"), std::errc::file_exists);
  EXPECT_EQ(CreateNewFile(dir.Path("dangling.txt"), "mine"), std::errc::file_exists);
  EXPECT_EQ(CreateNewFile(dir.Path("link.txt"), "mine"), std::errc::file_exists);
  EXPECT_EQ(ReadBytes(dir.Path("new.txt")), "mine");
  EXPECT_FALSE(std::filesystem::exists(planted));
  EXPECT_EQ(ReadBytes(dir.Path("theirs.txt")), "theirs");
  EXPECT_EQ(CountEntries(dir.Dir()), 5u);
  EXPECT_EQ(CreateNewFile(dir.Path("no/such/folder.txt"), "x"),
            std::errc::no_such_file_or_directory);
}

// In a shared folder such as /tmp, another user's link is no way to a file of root's: the kernel
// refuses to open through it, and so does a save that follows it by hand.
TEST(ReplaceWholeFile, FollowsNoOtherUsersLinkInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  TTempDir dir;
  const std::string sticky = dir.Path("sticky");
  std::filesystem::create_directory(sticky);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(dir.Dir().c_str(), 0755), 0);
  const std::string planted = dir.Path("planted.conf");
  const std::string link = sticky + "/notes.txt";
  std::filesystem::create_symlink(planted, link);
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  EXPECT_EQ(ReplaceWholeFile(link, "typed"), std::errc::permission_denied);
  EXPECT_FALSE(std::filesystem::exists(planted));
  WriteBytes(planted, "root's");
  EXPECT_EQ(ReplaceWholeFile(link, "typed"), std::errc::permission_denied);
  EXPECT_EQ(ReadBytes(planted), "root's");

  // Root's own link there, or any link in a folder that is not shared, is followed.
  ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
  EXPECT_FALSE(ReplaceWholeFile(link, "typed"));
  EXPECT_EQ(ReadBytes(planted), "typed");
}

// alice's file in the team's folder, as a save must keep it: her user and the team's group, 0660,
// a note of hers in an extended attribute and an ACL that lets one more user read it.
struct TTeamFile {
  static constexpr uid_t kAlice = 4321;
  static constexpr gid_t kTeam = 4242;
  static constexpr uid_t kBob = 65534;  // nobody, in the team for the test
  TTempDir dir{"/tmp"};                 // which bob can enter, whatever root's TMPDIR is
  std::string folder = dir.Path("team");
  std::string file = folder + "/doc.txt";
  std::string state = dir.Path("bob");
  bool attributes = true;

  TTeamFile() {
    std::filesystem::create_directory(folder);
    EXPECT_EQ(::chmod(dir.Dir().c_str(), 0755), 0);
    EXPECT_EQ(::chown(folder.c_str(), kAlice, kTeam), 0);
    EXPECT_EQ(::chmod(folder.c_str(), 0775), 0);
    WriteBytes(file, "alice's text");
    EXPECT_EQ(::chown(file.c_str(), kAlice, kTeam), 0);
    EXPECT_EQ(::chmod(file.c_str(), 0660), 0);
    // With the tools a user has, as a user would.
    attributes = std::system(("setfattr -n user.note -v 'keep me' '" + file + "'").c_str()) == 0 &&
                 std::system(("setfacl -m u:12345:r '" + file + "'").c_str()) == 0;
    std::filesystem::create_directory(state);
    EXPECT_EQ(::chown(state.c_str(), kBob, kBob), 0);
  }
};

struct TKept {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  std::string note, acl;
  friend bool operator==(const TKept&, const TKept&) = default;
};

std::string Attribute(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  return n < 0 ? "(none)" : value.substr(0, static_cast<std::size_t>(n));
}

TKept KeptOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return {st.st_uid, st.st_gid, st.st_mode & 07777, Attribute(path, "user.note"),
          Attribute(path, "system.posix_acl_access")};
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_ino;
}

// Root's save by rename gives the new file everything the old one had; bob, in the team but not
// alice, cannot give a new file to her, so his save is written in place, with a recovery copy,
// and her file stays hers.
TEST(ReplaceWholeFile, KeepsOwnerGroupModeAttributesAndACLs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
  TTeamFile f;
  if (!f.attributes)
    GTEST_SKIP() << "SKIPPED LOUDLY: this file system refuses user attributes or ACLs "
                    "(setfattr/setfacl from the attr and acl packages)";
  const TKept before = KeptOf(f.file);
  ASSERT_NE(before.note, "(none)");
  ASSERT_NE(before.acl, "(none)");

  const ino_t inode = InodeOf(f.file);
  EXPECT_FALSE(ReplaceWholeFile(f.file, "root's save"));
  EXPECT_NE(InodeOf(f.file), inode);  // renamed
  EXPECT_EQ(ReadBytes(f.file), "root's save");
  EXPECT_TRUE(KeptOf(f.file) == before);

  const ino_t renamed = InodeOf(f.file);
  const int status = InChild([&] {
    const gid_t team = TTeamFile::kTeam;
    if (::setgroups(1, &team) != 0 || ::setgid(TTeamFile::kBob) != 0 ||
        ::setuid(TTeamFile::kBob) != 0)
      return 2;
    const TInPlaceRecovery recovery{f.state + "/kedrow"};
    return ReplaceWholeFile(f.file, "bob's save", &recovery) ? 1 : 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(InodeOf(f.file), renamed);  // in place
  EXPECT_EQ(ReadBytes(f.file), "bob's save");
  EXPECT_TRUE(KeptOf(f.file) == before);
  EXPECT_EQ(CountEntries(f.folder), 1u);
  EXPECT_EQ(CountEntries(f.state + "/kedrow"),
            0u);  // the copy went once the bytes were on the disk
}

}  // namespace
}  // namespace kedrow
