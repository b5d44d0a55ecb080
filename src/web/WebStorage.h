// Stored settings that survive a reload: the data folder is an IndexedDB-backed
// folder (mounted and loaded by web/pre.js before the game starts), and every change
// of the settings file is written back to IndexedDB after the frame that made it.
#pragma once

#include <string>
#include <utility>

namespace web {

// Where the IndexedDB folder is mounted (web/pre.js mounts the same path).
inline constexpr const char* kDataDir = "/data";

class WebStorage {
 public:
  explicit WebStorage(std::string file) : file_(std::move(file)) {}
  // Remembers how the file stands now.
  void Mark();
  // Starts a write-back to IndexedDB when the file changed since the last look.
  // Returns true when it did.
  bool SyncIfChanged();

 private:
  struct Stamp {
    bool exists = false;
    unsigned long long inode = 0, size = 0;
    long long mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp Look() const;
  std::string file_;
  Stamp last_;
};

}  // namespace web
