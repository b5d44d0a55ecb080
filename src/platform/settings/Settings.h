// The stored-settings store: integers under string keys, durable at Save().
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class Log;

class Settings {
 public:
  Settings() { StockSpareNodes(); }
  // An empty path keeps the store in memory only. A file that cannot be read is left
  // where it is and the store stays in memory; a corrupt or special file is moved aside
  // under a name of its own first. Either way one warning names the file and the cause.
  void Open(const std::string& path, Log* log);
  int GetInt(const std::string& key) const;  // 0 when absent
  void SetInt(const std::string& key, int value);
  // From now on writes stay in memory and Save() touches no file (demos, tools).
  void KeepInMemory() { path_.clear(); }
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  // Writes a temporary file, flushes it and renames it over the old one.
  // Returns false (and logs) when the disk refuses; the old file stays.
  bool Save();
  // Saves asked for since the store was made, whatever came of them: while it stays,
  // this store has not touched its file.
  long saveAttempts() const { return saveAttempts_; }
  // Saves that failed since Open; each cause was logged once, the first time.
  int failedSaves() const { return failedSaves_; }
  // Why the last save failed ("cannot write PATH: CAUSE"), "" when it succeeded.
  const std::string& lastSaveError() const { return lastSaveError_; }
  // Each cause of a failed save since Open, in the order they came.
  const std::vector<std::string>& saveErrors() const { return toldCauses_; }
  const std::map<std::string, int>& values() const { return values_; }
  const std::string& path() const { return path_; }
  // A short line for the player when Open found stored progress it could not use
  // ("" when the file was fine or absent).
  const std::string& notice() const { return notice_; }
  // Removes temporary files left by killed processes; only for the data-folder lock's holder.
  void RemoveLeftoverTemporaries();

  // Parses a settings file's text. Returns false with a reason on anything but a
  // JSON object of integers.
  static bool Parse(const std::string& text, std::map<std::string, int>& out, std::string& error);
  static std::string Serialize(const std::map<std::string, int>& values);

 private:
  void SetAside(const std::string& problem);
  void LeaveInPlace(const std::string& problem);

  // Map nodes made ahead of time, so the first write of a key (a new player's first
  // heart, in the middle of a level) takes a node from here instead of the heap.
  void StockSpareNodes();
  static constexpr size_t kSpareNodes = 8;  // more than the keys the game writes

  std::map<std::string, int> values_;
  std::vector<std::map<std::string, int>::node_type> spare_;
  std::string path_;
  std::string notice_;
  std::string lastSaveError_;
  std::vector<std::string> toldCauses_;
  int failedSaves_ = 0;
  long saveAttempts_ = 0;
  Log* log_ = nullptr;
};

}  // namespace engine
