// The stored-settings file: a JSON object of integers, replaced atomically on save.
#include "platform/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Log.h"

namespace engine {

// Returns false with a reason in `error` on the first problem. `out` is cleared once the top level
// proves to be an object, so a bad value further on leaves it holding the entries read before it.
bool Settings::Parse(const std::string& text, std::map<std::string, int>& out, std::string& error) {
  // The last argument turns exceptions off: malformed text comes back as a discarded value
  // instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  out.clear();
  for (auto& [k, v] : j.items()) {
    // Only whole-number literals pass: 3.0 parses as a float and is refused, as are true, null and
    // strings.
    if (!v.is_number_integer()) {
      error = "value of \"" + k + "\" is not an integer";
      return false;
    }
    // Unsigned JSON numbers above the signed range would wrap when read as signed.
    bool tooBig = v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(
                                                                            std::numeric_limits<int>::max());
    // The 0 is only a filler, since tooBig already rejects the value below: 3000000000 is unsigned
    // and over 2147483647, while -3000000000 is read as signed and fails the lower bound.
    auto n = tooBig ? 0LL : v.get<long long>();
    if (tooBig || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
      error = "value of \"" + k + "\" is out of range";
      return false;
    }
    out[k] = static_cast<int>(n);
  }
  return true;
}

std::string Settings::Serialize(const std::map<std::string, int>& values) {
  // Explicitly an object, so that an empty map is written as {} and not null, which Parse would
  // refuse.
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values) j[k] = v;
  return j.dump(2) + "\n";
}

// An empty path gives a store held in memory only, for which Save succeeds without writing.
void Settings::Open(const std::string& path, Log* log) {
  path_ = path;
  log_ = log;
  values_.clear();
  if (path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // a missing file is an empty store
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  // Parsed apart from values_, so a file that fails halfway contributes nothing.
  std::map<std::string, int> parsed;
  if (Parse(ss.str(), parsed, error)) {
    values_ = std::move(parsed);
    return;
  }
  // Keep the unreadable file aside for a human, start empty.
  std::string aside = path;
  size_t slash = aside.find_last_of('/');
  // "data/settings.json" becomes "data/settings.corrupt"; a file already kept under that name is
  // replaced.
  aside = (slash == std::string::npos ? std::string() : aside.substr(0, slash + 1)) + "settings.corrupt";
  std::rename(path.c_str(), aside.c_str());
  if (log_)
    log_->Write(LogLevel::Warning, "settings file " + path + " is corrupt (" + error +
                                       "); kept as " + aside + ", starting with empty settings");
}

// A missing key reads as 0, like a stored 0, and the lookup adds no entry for Save to write.
int Settings::GetInt(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void Settings::SetInt(const std::string& key, int value) { values_[key] = value; }

bool Settings::Save() {
  if (path_.empty()) return true;
  std::string tmp = path_ + ".tmp";
  std::string data = Serialize(values_);
  auto fail = [&](const char* what) {
    if (log_) log_->Write(LogLevel::Warning, std::string("could not save settings: ") + what + " " + tmp + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open");
  size_t off = 0;
  // write may take only part of the data, so each pass resumes at `off`; an interrupted call is
  // retried.
  while (off < data.size()) {
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("write");
    }
    off += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("fsync");
  }
  ::close(fd);
  if (std::rename(tmp.c_str(), path_.c_str()) != 0) return fail("rename");
  // Make the rename itself durable.
  std::string dir = path_;
  size_t slash = dir.find_last_of('/');
  // "cfg/a.json" gives "cfg", "/a.json" keeps "/", and a bare name gives ".".
  dir = slash == std::string::npos ? "." : dir.substr(0, slash == 0 ? 1 : slash);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the new file is already in place, so the result stays true either way.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace engine
