// Fuzzes the scene and prefab loader: one input is a scene file followed by prefab
// files, each prefab after a line "%% Name". The scene is loaded as the game would
// load a level (parse, build, designer checks, Awake), then a few frames run.
//
// Invariants besides "no crash": a refusal has a message and leaves no object behind;
// an accepted scene reports its load.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "flow/GameTypes.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Haptics.h"
#include "platform/core/Publisher.h"

namespace {

const engine::Registry& GameRegistry() {
  static engine::Registry* r = [] {
    auto* reg = new engine::Registry();
    RegisterGameTypes(*reg);
    return reg;
  }();
  return *r;
}

[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "invariant broken: %s: %s\n", what, detail.c_str());
  std::abort();
}

// Frames run after an accepted load: enough for Start and the first updates.
constexpr int kFramesAfterLoad = 3;

// PARADE_FUZZ_VERBOSE=1 says what became of each input (for writing seeds).
const bool kVerbose = std::getenv("PARADE_FUZZ_VERBOSE") != nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  engine::Content content;
  std::string scene;
  // Split "scene \n%% A\n prefab A \n%% B\n prefab B ..."
  size_t cut = in.find("\n%%");
  scene = std::string(in.substr(0, cut));
  while (cut != std::string_view::npos) {
    size_t nameStart = cut + 3;
    size_t nameEnd = in.find('\n', nameStart);
    std::string_view name = in.substr(nameStart, nameEnd == std::string_view::npos ? std::string_view::npos
                                                                                     : nameEnd - nameStart);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    size_t bodyStart = nameEnd == std::string_view::npos ? in.size() : nameEnd + 1;
    cut = in.find("\n%%", bodyStart);
    std::string body(in.substr(bodyStart, cut == std::string_view::npos ? std::string_view::npos : cut - bodyStart));
    std::string error;
    if (!content.AddPrefabText(std::string(name), body, error) && error.empty())
      Broken("a refused prefab has no message", std::string(name));
  }
  content.SetBuildList({"scenes/fuzz.json"});
  content.AddSceneText("scenes/fuzz.json", scene);

  engine::Engine eng(GameRegistry());
  eng.SetContent(&content);
  eng.SetHaptics(std::make_unique<engine::RecordingHaptics>(eng.events));
  eng.SetPublisher(std::make_unique<engine::RecordingPublisher>(eng.events));
  std::string error;
  if (!eng.LoadSceneNow(0, &error)) {
    if (kVerbose) std::fprintf(stderr, "refused: %s\n", error.c_str());
    if (error.empty()) Broken("a refused scene has no message", scene);
    if (!eng.Roots().empty()) Broken("a refused scene left objects behind", error);
    return 0;
  }
  if (eng.events.Count("scene-load") != 1) Broken("an accepted scene reported no load", scene);
  for (int i = 0; i < kFramesAfterLoad; ++i) eng.Frame(1.0f / 60.0f);
  if (kVerbose) std::fprintf(stderr, "accepted: %zu objects\n", eng.objects().size());
  return 0;
}
