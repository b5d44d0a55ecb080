// The settings file's system calls: what may be read, kept aside and written, and how.
#include "platform/settings/SettingsFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/Files.h"

namespace engine::settings_file {

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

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

}  // namespace

std::string FolderOf(const std::string& path) { return files::FolderOf(path); }

// Not through a link: a link in the settings' place is reported, and moved aside.
ReadResult Read(const std::string& path) { return files::ReadRegular(path, kMaxBytes, false); }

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

std::string TemporaryName(const std::string& path) { return files::TemporaryName(path); }

bool WriteReplacing(const std::string& path, const std::string& data, std::string& cause) {
  return files::WriteReplacing(path, data, files::Durability::Synced, cause);
}

void RemoveLeftoverTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = files::BaseOf(path) + ".tmp";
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
