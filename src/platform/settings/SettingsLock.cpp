// The data-folder lock: flock on settings.lock, released by the kernel when the process
// ends however it ends, so a crash never leaves the folder locked.
#include "platform/settings/SettingsLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool DataFolderLock::Acquire(const std::string& folder, std::string& error, std::string& warning) {
  Release();
  const std::string file = folder + "/" + kFileName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int e = errno;
    if (e == EACCES || e == EROFS || e == EPERM) {
      warning = "data folder " + folder + " cannot be locked (" + std::strerror(e) + "); nothing can be saved there";
      return true;
    }
    error = "data folder " + folder + ": " + (e == ELOOP ? std::string("its lock file ") + kFileName +
                                                                 " is a symbolic link"
                                                           : std::string(kFileName) + ": " + std::strerror(e));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "data folder " + folder + ": its lock file " + kFileName + " is not a regular file";
    return false;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) error = "the game is already running with the data folder " + folder;
    else error = "data folder " + folder + ": cannot lock " + kFileName + ": " + std::strerror(e);
    return false;
  }
  fd_ = fd;
  return true;
}

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

}  // namespace engine
