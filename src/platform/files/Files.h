// The one way the game reads and writes files. Reads take regular files only, never
// wait on a FIFO and stop at a size cap. Writes go to a temporary file of this process
// in the target's folder, every step checked, then renamed over the target: a link in
// the target's place is replaced, never followed, and a failed write leaves the target
// as it was. Small file-system helpers (folders, stamps) live here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::files {

enum class ReadStatus {
  Missing,     // no such file
  Read,        // `text` holds the whole file
  Unreadable,  // it exists but cannot be opened or read; `cause` says why
  NotRegular,  // a FIFO, device, folder, socket (or, not following links, a link); `cause` names it
  TooLarge,    // a regular file over the cap
};

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string text;
  std::string cause;
};

// Reads the regular file `path` whole, up to `maxBytes`. With `followLinks` false a
// symbolic link in its place is reported as one instead of read through.
ReadResult ReadRegular(const std::string& path, size_t maxBytes, bool followLinks = true);

enum class Durability {
  Plain,  // written and closed, each step checked (pictures, sounds)
  Synced, // also flushed to the disk, and the rename with it: survives a crash or power loss
};

// Replaces `path` with `data` through a temporary file of this process beside it. A
// FIFO, device, socket or folder at `path` is refused untouched. False with `error`
// = "cannot write PATH: CAUSE"; the temporary file is gone and `path` holds what it held.
bool WriteReplacing(const std::string& path, std::string_view data, Durability durability, std::string& error);

// Whether WriteReplacing could write `path` now: the target is not a FIFO, device,
// socket or folder, and a temporary file can be made beside it (made and removed
// again). For commands that write their file at the end of a long run.
bool CheckReplaceable(const std::string& path, std::string& error);

// Appends `text` to the regular file `path` (made when missing), never through a link
// and never waiting on a FIFO. False with `error` = "cannot write PATH: CAUSE".
bool Append(const std::string& path, std::string_view text, std::string& error);

// The temporary file name this process uses for `path`.
std::string TemporaryName(const std::string& path);

// The folder part of `path` ("." when it has none, "/" for a file at the root).
std::string FolderOf(const std::string& path);
// The name after the last slash.
std::string BaseOf(const std::string& path);

// True when `path` is a folder (following links). Leaves errno as it was.
bool IsFolder(const std::string& path);
// Makes `path` and the folders above it that are missing. False with errno set
// (ENOTDIR when a file stands where a folder should be).
bool MakeFolders(const std::string& path);

// What a look at a file (without reading it) says of it: a file that keeps all of
// these has not been written since, short of a deliberate forgery of its times.
struct Stamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0, changedNs = 0;
  bool operator==(const Stamp&) const = default;
};
// False when `path` cannot be looked at. Follows links.
bool StampOf(const std::string& path, Stamp& out);

// "a FIFO", "a folder", ... for a file's st_mode.
const char* KindName(unsigned mode);

}  // namespace engine::files
