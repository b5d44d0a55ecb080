// Fuzzes the settings file parser. Besides "no crash": an accepted file holds exactly
// the integers its text says (no value wrapped into range), and what the store writes
// reads back as the same values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Settings.h"

namespace {
[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "invariant broken: %s: %s\n", what, detail.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, int> values;
  std::string error;
  if (!engine::Settings::Parse(text, values, error)) {
    if (error.empty()) Broken("a refused file has no reason", text);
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
  return 0;
}
