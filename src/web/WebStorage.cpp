// Change detection on the settings file, by its text.
#include "web/WebStorage.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace web {

// Settings::Save writes a temporary file and renames it over the old one, so every save
// leaves a new inode even when the text is the same: the stamp only says when the text
// must be read again.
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

bool WebStorage::Read(std::string& text) const {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  text = s.str();
  return true;
}

void WebStorage::Mark() {
  stamp_ = Look();
  known_ = stamp_.exists && Read(text_);
  if (!known_) text_.clear();
}

bool WebStorage::SyncIfChanged() {
  const Stamp now = Look();
  if (now == stamp_) return false;
  std::string text;
  if (!now.exists || !Read(text)) return false;
  stamp_ = now;
  if (known_ && text == text_) return false;
  text_ = std::move(text);
  known_ = true;
  if (store_) store_(text_);
  return true;
}

}  // namespace web
