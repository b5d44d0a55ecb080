// The stored-settings file: a JSON object of integers, replaced atomically on save.
#include "platform/settings/Settings.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/settings/SettingsFile.h"

namespace engine {

bool Settings::Parse(const std::string& text, std::map<std::string, int>& out, std::string& error) {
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
    if (!v.is_number_integer()) {
      error = "value of \"" + k + "\" is not an integer";
      return false;
    }
    // Unsigned JSON numbers above the signed range would wrap when read as signed.
    bool tooBig = v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(
                                                                            std::numeric_limits<int>::max());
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
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values) j[k] = v;
  return j.dump(2) + "\n";
}

void Settings::StockSpareNodes() {
  spare_.reserve(kSpareNodes);
  std::map<std::string, int> maker;
  while (spare_.size() < kSpareNodes) {
    maker.emplace(std::string(), 0);
    spare_.push_back(maker.extract(maker.begin()));
  }
}

void Settings::Open(const std::string& path, Log* log) {
  path_ = path;
  log_ = log;
  values_.clear();
  notice_.clear();
  lastSaveError_.clear();
  toldCauses_.clear();
  failedSaves_ = 0;
  StockSpareNodes();
  if (path.empty()) return;
  settings_file::ReadResult r = settings_file::Read(path);
  switch (r.status) {
    case settings_file::ReadStatus::Missing:
      return;  // a missing file is an empty store
    case settings_file::ReadStatus::Unreadable:
      LeaveInPlace("cannot be read (" + r.cause + ")");
      return;
    case settings_file::ReadStatus::NotRegular:
      SetAside("is " + r.cause + ", not a regular file");
      return;
    case settings_file::ReadStatus::TooLarge:
      SetAside("is larger than " + std::to_string(settings_file::kMaxBytes) + " bytes");
      return;
    case settings_file::ReadStatus::Read:
      break;
  }
  std::string error;
  std::map<std::string, int> parsed;
  if (Parse(r.text, parsed, error)) {
    values_ = std::move(parsed);
    return;
  }
  SetAside("is corrupt (" + error + ")");
}

// The file is moved aside for a human and the store starts empty; when it cannot be
// moved it must not be written over either.
void Settings::SetAside(const std::string& problem) {
  std::string aside, cause;
  if (!settings_file::KeepAside(path_, aside, cause)) {
    LeaveInPlace(problem + " and could not be kept aside (" + cause + ")");
    return;
  }
  if (log_)
    log_->Write(LogLevel::Warning,
                "settings file " + Printable(path_) + " " + problem + "; kept as " + Printable(aside) +
                    ", starting with empty settings");
  const size_t slash = aside.find_last_of('/');
  notice_ = "Saved progress was damaged; kept as " + aside.substr(slash + 1) + ". Starting afresh.";
}

// Nothing of this run is written over a file that could not be used.
void Settings::LeaveInPlace(const std::string& problem) {
  if (log_)
    log_->Write(LogLevel::Warning, "settings file " + Printable(path_) + " " + problem +
                                       "; it is left as it is and this run's progress will not be saved");
  notice_ = "Saved progress could not be read; this game will not be saved.";
  path_.clear();
}

void Settings::RemoveLeftoverTemporaries() {
  if (!path_.empty()) settings_file::RemoveLeftoverTemporaries(path_);
}

int Settings::GetInt(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void Settings::SetInt(const std::string& key, int value) {
  auto it = values_.lower_bound(key);
  if (it != values_.end() && it->first == key) {
    it->second = value;
    return;
  }
  if (spare_.empty()) {
    values_.emplace_hint(it, key, value);
    return;
  }
  // A key of up to 15 bytes fits the spare's own string buffer: no allocation at all.
  auto node = std::move(spare_.back());
  spare_.pop_back();
  node.key() = key;
  node.mapped() = value;
  values_.insert(it, std::move(node));
}

bool Settings::Save() {
  if (path_.empty()) return true;
  ++saveAttempts_;
  std::string error;
  if (settings_file::WriteReplacing(path_, Serialize(values_), error)) {
    lastSaveError_.clear();
    return true;
  }
  ++failedSaves_;
  lastSaveError_ = error;
  // Once per cause: a full disk would otherwise say it again at every heart. The rest
  // are counted in failedSaves().
  if (std::find(toldCauses_.begin(), toldCauses_.end(), error) == toldCauses_.end()) {
    toldCauses_.push_back(error);
    if (log_) log_->Write(LogLevel::Warning, "could not save settings: " + Printable(error));
  }
  return false;
}

}  // namespace engine
