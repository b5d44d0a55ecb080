// Fuzzes the settings file parser and the file layer behind it. Besides "no crash": an
// accepted file holds exactly the integers its text says (no value wrapped into range),
// and what the store writes reads back as the same values. On disk, in a folder of its
// own: an accepted file opens quietly; a refused one is kept aside byte for byte under
// the first free corrupt name (the first input byte sets how many are taken already);
// the save after it writes a file that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/settings/Settings.h"
#include "platform/settings/SettingsFile.h"

namespace {
[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "invariant broken: %s: %s\n", what, detail.c_str());
  std::abort();
}

const std::string& Folder() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/parade-fuzz-settings-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) Broken("cannot make a scratch folder", pattern);
    return std::string(made);
  }();
  return dir;
}

std::string ReadAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Put(const std::string& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string CorruptName(int i) {
  return Folder() + "/settings.corrupt" + (i == 0 ? std::string() : "." + std::to_string(i));
}

// The store's Open, keep-aside and Save on this text as a real file.
void CheckOnDisk(const std::string& text, bool accepted, const std::map<std::string, int>& values, int taken) {
  const std::string path = Folder() + "/settings.json";
  for (int i = 0; i < 4; ++i) ::unlink(CorruptName(i).c_str());
  for (int i = 0; i < taken; ++i) Put(CorruptName(i), "earlier");
  Put(path, text);
  engine::Log log;
  engine::Settings s;
  s.Open(path, &log);
  if (accepted) {
    if (!log.lines().empty() || s.values() != values) Broken("an accepted file opened differently", text);
  } else {
    if (log.lines().size() != 1 || s.notice().empty()) Broken("a refused file was not reported once", text);
    if (ReadAll(CorruptName(taken)) != text) Broken("the refused file was not kept byte for byte", text);
    for (int i = 0; i < taken; ++i)
      if (ReadAll(CorruptName(i)) != "earlier") Broken("an earlier kept copy was replaced", text);
    if (!s.values().empty()) Broken("a refused file left values", text);
  }
  s.SetInt("Hearts", 7);
  if (!s.Save()) Broken("the save failed", log.lines().empty() ? text : log.lines().back().text);
  std::map<std::string, int> back;
  std::string error;
  if (!engine::Settings::Parse(ReadAll(path), back, error) || back != s.values())
    Broken("the saved file does not read back", text);
  if (::access(engine::settings_file::TemporaryName(path).c_str(), F_OK) == 0) Broken("a temporary file is left", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const int taken = size > 0 ? data[0] % 4 : 0;
  std::map<std::string, int> values;
  std::string error;
  if (!engine::Settings::Parse(text, values, error)) {
    if (error.empty()) Broken("a refused file has no reason", text);
    CheckOnDisk(text, false, values, taken);
    return 0;
  }
  // The same text read independently: every key with the integer written in it.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) Broken("accepted text that is not a JSON object", text);
  if (j.size() != values.size()) Broken("key count differs", text);
  for (auto& [k, v] : j.items()) {
    auto it = values.find(k);
    if (it == values.end()) Broken("a key went missing", k);
    if (v.dump() != std::to_string(it->second)) Broken("a value changed on reading", k + ": " + v.dump());
  }
  std::map<std::string, int> again;
  if (!engine::Settings::Parse(engine::Settings::Serialize(values), again, error) || again != values)
    Broken("written settings do not read back", text);
  // Past the size cap even a valid object is refused as not a settings file.
  CheckOnDisk(text, text.size() <= engine::settings_file::kMaxBytes, values, taken);
  return 0;
}
