// Change detection on the settings file and the write-back call into web/pre.js.
#include "web/WebStorage.h"

#include <sys/stat.h>

#include <emscripten/emscripten.h>

// FS.syncfs from memory to IndexedDB; web/pre.js queues one while another runs.
EM_JS(void, parade_sync_data, (), {
  if (Module.paradeSyncData) Module.paradeSyncData();
});

namespace web {

// Settings::Save writes a temporary file and renames it over the old one, so every
// save leaves a file with a new inode number even when the text and the clock tick
// are the same.
WebStorage::Stamp WebStorage::Look() const {
  struct stat st {};
  Stamp s;
  if (::stat(file_.c_str(), &st) != 0) return s;
  s.exists = true;
  s.inode = static_cast<unsigned long long>(st.st_ino);
  s.size = static_cast<unsigned long long>(st.st_size);
  s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

void WebStorage::Mark() { last_ = Look(); }

bool WebStorage::SyncIfChanged() {
  Stamp now = Look();
  if (now == last_) return false;
  last_ = now;
  parade_sync_data();
  return true;
}

}  // namespace web
