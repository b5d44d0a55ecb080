// Child processes without root's rights, for the cases root would read or write anyway.
#include "support/Unprivileged.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

// Runs checks in a forked child that first gives up root, and copies fixtures to where that child
// can read them. The child reports through its exit code and stderr, because a gtest failure
// recorded in its memory would not reach the parent.
void AsUnprivilegedUser(const std::function<int()>& body) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first, since after setuid the process may no longer change it. Exit code 90
    // marks a failure to switch.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died, status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (its stderr says which)";
}

int ChildCheck(bool ok, const std::string& what) {
  if (!ok) std::fprintf(stderr, "child: %s\n", what.c_str());
  return ok ? 0 : 1;
}

std::string ReadableCopy(const std::string& dir) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/parade-readable-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (!made) return "";
  const fs::path to = fs::path(made) / fs::path(dir).filename();
  std::error_code ec;
  fs::copy(dir, to, fs::copy_options::recursive, ec);
  if (ec) return "";
  const auto folder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
  const auto file = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  // mkdtemp creates the folder for its owner alone, so it must be opened too or nothing beneath it
  // could be reached.
  fs::permissions(made, folder, ec);
  fs::permissions(to, folder, ec);
  for (fs::recursive_directory_iterator it(to, ec), end; !ec && it != end; it.increment(ec))
    fs::permissions(it->path(), it->is_directory() ? folder : file, ec);
  return ec ? "" : to.string();
}
