// The settings file's system calls: what may be read, kept aside and written, and how.
#include "platform/settings/SettingsFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine::settings_file {

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// rename() that fails with EEXIST instead of replacing `to`.
int RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // Filesystems without the flag: the data-folder lock keeps other copies of the game
  // out between the look and the rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(from.c_str(), to.c_str());
}

// Makes a rename in `folder` durable.
void SyncFolder(const std::string& folder) {
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);
  ::close(dfd);
}

bool WriteAll(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    off += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

ReadResult Read(const std::string& path) {
  ReadResult r;
  // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; O_NOFOLLOW: a
  // link is reported, not read through.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    if (e == ENOENT) return r;
    if (e == ELOOP) {
      r.status = ReadStatus::NotRegular;
      r.cause = KindOf(S_IFLNK);
      return r;
    }
    r.status = ReadStatus::Unreadable;
    r.cause = ErrnoText(e);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.status = ReadStatus::Unreadable;
    r.cause = ErrnoText(errno);
    ::close(fd);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.status = ReadStatus::NotRegular;
    r.cause = KindOf(st.st_mode);
    ::close(fd);
    return r;
  }
  if (st.st_size > static_cast<off_t>(kMaxBytes)) {
    r.status = ReadStatus::TooLarge;
    ::close(fd);
    return r;
  }
  // One byte past the cap tells a file that grew since the look.
  std::string text(kMaxBytes + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = ::read(fd, &text[got], text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.status = ReadStatus::Unreadable;
      r.cause = ErrnoText(errno);
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > kMaxBytes) {
    r.status = ReadStatus::TooLarge;
    return r;
  }
  text.resize(got);
  r.status = ReadStatus::Read;
  r.text = std::move(text);
  return r;
}

bool KeepAside(const std::string& path, std::string& aside, std::string& cause) {
  const std::string folder = FolderOf(path);
  const std::string stem = (folder == "/" ? std::string() : folder) + "/settings.corrupt";
  for (int i = 0; i < kMaxKeptCopies; ++i) {
    const std::string name = i == 0 ? stem : stem + "." + std::to_string(i);
    if (RenameNoReplace(path, name) == 0) {
      SyncFolder(folder);
      aside = name;
      return true;
    }
    if (errno == EEXIST) continue;
    cause = "rename to " + name + ": " + ErrnoText(errno);
    return false;
  }
  cause = std::to_string(kMaxKeptCopies) + " earlier copies are kept already";
  return false;
}

std::string TemporaryName(const std::string& path) {
  return path + ".tmp." + std::to_string(static_cast<long>(::getpid()));
}

bool WriteReplacing(const std::string& path, const std::string& data, std::string& cause) {
  const std::string tmp = TemporaryName(path);
  int fd = -1;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    // Created new and never through a link: a name planted beside the settings
    // cannot redirect the write.
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // A leftover of an earlier process with this id, or a planted entry: remove the
    // name itself (unlink never follows a link) and try once more.
    if (fd < 0 && errno == EEXIST && attempt == 0) ::unlink(tmp.c_str());
    else if (fd < 0) break;
  }
  if (fd < 0) {
    cause = "open " + tmp + ": " + ErrnoText(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    cause = std::string(what) + " " + tmp + ": " + ErrnoText(errno);
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  if (!WriteAll(fd, data)) return fail("write");
  if (::fsync(fd) != 0) return fail("fsync");
  if (::close(fd) != 0) {
    fd = -1;
    return fail("close");
  }
  fd = -1;
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
  SyncFolder(FolderOf(path));
  return true;
}

void RemoveLeftoverTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = BaseOf(path) + ".tmp";
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  while (dirent* ent = ::readdir(d)) {
    const std::string name = ent->d_name;
    // "settings.json.tmp" (older builds) and "settings.json.tmp.<pid>".
    if (name != prefix && name.rfind(prefix + ".", 0) != 0) continue;
    const std::string full = folder + "/" + name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(full.c_str());
  }
  ::closedir(d);
}

}  // namespace engine::settings_file
