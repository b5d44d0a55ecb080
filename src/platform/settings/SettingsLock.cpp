// The data-folder lock: flock on the folder itself and on settings.lock in it, released
// by the kernel when the process ends however it ends, so a crash never leaves the
// folder locked.
#include "platform/settings/SettingsLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// 0 when locked, else the errno of the refusal (EWOULDBLOCK: another holder).
int TryLock(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

bool NotAllowed(int e) { return e == EACCES || e == EROFS || e == EPERM; }

}  // namespace

bool DataFolderLock::Acquire(const std::string& folder, std::string& error, std::string& warning) {
  Release();
  const std::string running = "the game is already running with the data folder " + folder;
  // The folder itself: no file's mode and no deletion of a file can undo this lock.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int folderCause = dfd < 0 ? errno : 0;
  if (dfd >= 0 && (folderCause = TryLock(dfd)) != 0) {
    ::close(dfd);
    dfd = -1;
    if (folderCause == EWOULDBLOCK) {
      error = running;
      return false;
    }
  }
  // settings.lock too, the lock earlier builds take: a copy of one of them on the same
  // folder is kept out as well. flock works on a descriptor opened for reading only, so
  // a lock file left read-only (by a run under sudo) still locks.
  const std::string file = folder + "/" + kFileName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0 && NotAllowed(errno)) fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  auto fail = [&](std::string message) {
    if (fd >= 0) ::close(fd);
    if (dfd >= 0) ::close(dfd);
    error = std::move(message);
    return false;
  };
  if (fd < 0) {
    const int e = errno;
    if (e == ELOOP) return fail("data folder " + folder + ": its lock file " + kFileName + " is a symbolic link");
    if (dfd < 0 && (NotAllowed(e) || e == ENOENT)) {
      // Neither the folder nor a lock file: no copy can be kept out, so this one
      // saves nothing rather than race another over the player's progress.
      warning = "data folder " + folder + " cannot be locked (" + std::strerror(folderCause ? folderCause : e) +
                "); this run's progress will not be saved";
      return true;
    }
    if (dfd < 0) return fail("data folder " + folder + ": " + kFileName + ": " + std::strerror(e));
  } else {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
      return fail("data folder " + folder + ": its lock file " + kFileName + " is not a regular file");
    const int e = TryLock(fd);
    if (e == EWOULDBLOCK) return fail(running);
    if (e != 0 && dfd < 0) return fail("data folder " + folder + ": cannot lock " + kFileName + ": " + std::strerror(e));
    if (e != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  folderFd_ = dfd;
  fileFd_ = fd;
  return true;
}

void DataFolderLock::Release() {
  // Closing the only descriptor drops its lock.
  if (fileFd_ >= 0) ::close(fileFd_);
  if (folderFd_ >= 0) ::close(folderFd_);
  fileFd_ = folderFd_ = -1;
}

}  // namespace engine
