// One copy of the game per data folder: an exclusive lock held for the process's life.
#pragma once

#include <string>

namespace engine {

class DataFolderLock {
 public:
  DataFolderLock() = default;
  ~DataFolderLock() { Release(); }
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Locks `folder` itself and the file settings.lock in it (made when missing, read
  // only when it cannot be written). False with a one-line message when another copy
  // of the game holds either, or when the lock file is not a regular file. A folder
  // that can be locked neither way is not locked: true with `warning` set, and the
  // caller must save nothing there.
  bool Acquire(const std::string& folder, std::string& error, std::string& warning);
  void Release();
  bool held() const { return folderFd_ >= 0 || fileFd_ >= 0; }

  static constexpr const char* kFileName = "settings.lock";

 private:
  int folderFd_ = -1;
  int fileFd_ = -1;
};

}  // namespace engine
