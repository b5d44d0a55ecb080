// Stored settings that survive a reload. The data folder is a memory folder that
// web/pre.js fills from the page's storage before the game boots; every change of the
// settings file's text is handed back to the page after the frame that made it, and the
// page keeps it (a synchronous copy in localStorage and a write-back to IndexedDB).
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace web {

// Where the page puts the stored settings (web/pre.js writes the same path).
inline constexpr const char* kDataDir = "/data";

class WebStorage {
 public:
  // `store` takes the file's new text; the browser's is the page's write-back.
  using Sink = std::function<void(const std::string& text)>;
  WebStorage(std::string file, Sink store) : file_(std::move(file)), store_(std::move(store)) {}
  // Remembers how the file stands now, as what the page already holds.
  void Mark();
  // Hands the file's text to the page when it differs from what the page holds. A
  // save that wrote the same text again (a quit with nothing changed) is no change, nor
  // is a file that is gone (the stored copy stays). Returns true when it handed it over.
  bool SyncIfChanged();

 private:
  // What a look at the file without reading it tells: the same stamp is the same text.
  struct Stamp {
    bool exists = false;
    unsigned long long inode = 0, size = 0;
    long long mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp Look() const;
  bool Read(std::string& text) const;
  std::string file_;
  Sink store_;
  Stamp stamp_;
  std::string text_;
  bool known_ = false;  // text_ is what the page holds
};

}  // namespace web
