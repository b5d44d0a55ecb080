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

  // Locks `folder` through the file settings.lock in it. False with a one-line message
  // when another copy of the game holds it, or when the lock file is not a regular
  // file. A folder where the lock file cannot be made (read-only) is not locked:
  // true, with `warning` set, since no copy can save into it anyway.
  bool Acquire(const std::string& folder, std::string& error, std::string& warning);
  void Release();
  bool held() const { return fd_ >= 0; }

  static constexpr const char* kFileName = "settings.lock";

 private:
  int fd_ = -1;
};

}  // namespace engine
