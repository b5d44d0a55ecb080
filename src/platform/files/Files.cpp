// The game's file reader and writer, on plain POSIX calls so each step's failure is seen.
#include "platform/files/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine::files {

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

std::string CannotWrite(const std::string& path, const std::string& cause) {
  return "cannot write " + path + ": " + cause;
}

// A target that is not a plain file (or a link, which the rename replaces) is refused:
// renaming over a FIFO or a device would take the name from whoever uses it.
bool RefusedTarget(const std::string& path, std::string& error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return false;
  error = CannotWrite(path, std::string("it is ") + KindName(st.st_mode));
  return true;
}

bool WriteAll(int fd, std::string_view data) {
  size_t off = 0;
  while (off < data.size()) {
    const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {  // no room, yet no error: a full disk by another name
      errno = ENOSPC;
      return false;
    }
    off += static_cast<size_t>(n);
  }
  return true;
}

// Opens this process's temporary file for `path`, created new and never through a
// link. A leftover of an earlier process with this id, or an entry planted under the
// name, is removed (unlink removes the name itself, whatever it is) and tried once more.
int OpenTemporary(const std::string& tmp) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST || attempt == 1) return fd;
    ::unlink(tmp.c_str());
  }
  return -1;
}

// Makes a rename in `folder` durable.
void SyncFolder(const std::string& folder) {
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);
  ::close(dfd);
}

}  // namespace

const char* KindName(unsigned mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

ReadResult ReadRegular(const std::string& path, size_t maxBytes, bool followLinks) {
  ReadResult r;
  // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is then
  // refused by the look below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    const int e = errno;
    if (e == ENOENT) return r;
    if (e == ELOOP && !followLinks) {
      r.status = ReadStatus::NotRegular;
      r.cause = KindName(S_IFLNK);
      return r;
    }
    r.status = ReadStatus::Unreadable;
    r.cause = ErrnoText(e);
    return r;
  }
  auto fail = [&](ReadStatus status, std::string cause) {
    ::close(fd);
    r.status = status;
    r.cause = std::move(cause);
    r.text.clear();
    return r;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(ReadStatus::Unreadable, ErrnoText(errno));
  if (!S_ISREG(st.st_mode)) return fail(ReadStatus::NotRegular, KindName(st.st_mode));
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return fail(ReadStatus::TooLarge, "");
  // One byte past what the look said tells a file that grew since; the cap still holds.
  const size_t room = static_cast<size_t>(st.st_size) < maxBytes ? static_cast<size_t>(st.st_size) + 1 : maxBytes + 1;
  r.text.assign(room, '\0');
  size_t got = 0;
  for (;;) {
    if (got == r.text.size()) {
      if (got > maxBytes) return fail(ReadStatus::TooLarge, "");
      r.text.resize(std::min(maxBytes + 1, r.text.size() * 2));
    }
    const ssize_t n = ::read(fd, &r.text[got], r.text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(ReadStatus::Unreadable, ErrnoText(errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > maxBytes) {
    r.text.clear();
    r.status = ReadStatus::TooLarge;
    return r;
  }
  r.text.resize(got);
  r.status = ReadStatus::Read;
  return r;
}

std::string TemporaryName(const std::string& path) {
  return path + ".tmp." + std::to_string(static_cast<long>(::getpid()));
}

bool WriteReplacing(const std::string& path, std::string_view data, Durability durability, std::string& error) {
  if (RefusedTarget(path, error)) return false;
  const std::string tmp = TemporaryName(path);
  int fd = OpenTemporary(tmp);
  if (fd < 0) {
    error = CannotWrite(path, ErrnoText(errno));
    return false;
  }
  auto fail = [&] {
    error = CannotWrite(path, ErrnoText(errno));
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  if (!WriteAll(fd, data)) return fail();
  if (durability == Durability::Synced && ::fsync(fd) != 0) return fail();
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail();
  // Looked at again: a FIFO or folder made at the name while the file was written
  // keeps its name.
  if (RefusedTarget(path, error)) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail();
  if (durability == Durability::Synced) SyncFolder(FolderOf(path));
  return true;
}

bool CheckReplaceable(const std::string& path, std::string& error) {
  if (RefusedTarget(path, error)) return false;
  const std::string tmp = TemporaryName(path);
  const int fd = OpenTemporary(tmp);
  if (fd < 0) {
    error = CannotWrite(path, ErrnoText(errno));
    return false;
  }
  ::close(fd);
  ::unlink(tmp.c_str());
  return true;
}

bool Append(const std::string& path, std::string_view text, std::string& error) {
  // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of waiting.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int e = errno;
    error = CannotWrite(path, e == ELOOP ? std::string("it is a symbolic link") : ErrnoText(e));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = CannotWrite(path, std::string("it is ") + KindName(st.st_mode));
    ::close(fd);
    return false;
  }
  const bool wrote = WriteAll(fd, text);
  const int e = errno;
  const bool closed = ::close(fd) == 0;
  if (!wrote || !closed) {
    error = CannotWrite(path, ErrnoText(wrote ? errno : e));
    return false;
  }
  return true;
}

bool IsFolder(const std::string& path) {
  // A look must not replace the cause of a failure being reported.
  const int saved = errno;
  struct stat st {};
  const bool folder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  errno = saved;
  return folder;
}

bool MakeFolders(const std::string& path) {
  if (path.empty() || IsFolder(path)) return true;
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  if (errno != EEXIST) return false;
  if (IsFolder(path)) return true;
  errno = ENOTDIR;  // a file stands where the folder should be
  return false;
}

bool StampOf(const std::string& path, Stamp& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
  out.size = static_cast<uint64_t>(st.st_size);
  out.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

}  // namespace engine::files
