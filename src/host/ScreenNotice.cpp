// The player's notice line: a dark strip with the text, an object of its own that
// survives scene loads and removes itself when its time is up.
#include "host/ScreenNotice.h"

#include <sstream>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/widgets/Widgets.h"

namespace app {

namespace {
constexpr const char* kObjectName = "ScreenNotice";
constexpr float kStripBottom = 200;  // canvas pixels from the bottom: clear of the counters
constexpr float kFontSize = 36;      // canvas pixels
constexpr size_t kLineCharacters = 52;  // what fits across the canvas at that size
constexpr float kLinePitch = 50;     // canvas pixels a line
constexpr float kPadding = 40;       // canvas pixels above and below the lines
}  // namespace

void ScreenNotice::Update() {
  if (secondsLeft < 0) return;
  secondsLeft -= engine::Eng().time.unscaledDeltaTime;
  if (secondsLeft <= 0) engine::Eng().Destroy(&gameObject());
}

// Breaks `text` at spaces into lines of at most `width` characters (a longer word gets
// a line of its own).
std::vector<std::string> WrapLines(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line, word;
  std::istringstream words(text);
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

namespace {
// The text as ScreenNoticeText gives it back: its lines joined by single spaces.
std::string WrapAsShown(const std::string& text) {
  std::string out;
  for (const std::string& line : WrapLines(text, kLineCharacters)) out += (out.empty() ? "" : " ") + line;
  return out;
}
}  // namespace

void ShowScreenNotice(engine::Engine& eng, const std::string& text, float seconds) {
  if (engine::GameObject* old = eng.FindObject(kObjectName)) eng.Destroy(old);
  const std::vector<std::string> lines = WrapLines(text, kLineCharacters);
  const float height = kLinePitch * static_cast<float>(lines.size()) + kPadding;
  engine::GameObject* go = eng.CreateObject(kObjectName);
  eng.DontDestroyOnLoad(go);
  go->transform().SetLocalPosition(engine::Vector3(engine::kCanvasWidth / 2, kStripBottom + height / 2, 0));
  auto* strip = go->AddComponent<engine::Image>();
  strip->size = engine::Vector2(engine::kCanvasWidth, height);
  strip->stretch = engine::Stretch::Horizontal;
  strip->color = engine::Vector3(0.08f, 0.08f, 0.16f);
  strip->alpha = 0.85f;
  for (size_t i = 0; i < lines.size(); ++i) {
    engine::GameObject* label = eng.CreateObject("ScreenNoticeLine" + std::to_string(i), &go->transform());
    const float y = kLinePitch * (static_cast<float>(lines.size()) / 2 - 0.5f - static_cast<float>(i));
    label->transform().SetLocalPosition(engine::Vector3(0, y, 0));
    auto* t = label->AddComponent<engine::Text>();
    t->text = lines[i];
    t->fontSize = kFontSize;
    t->size = engine::Vector2(engine::kCanvasWidth - 40, kLinePitch);
  }
  go->AddComponent<ScreenNotice>()->secondsLeft = seconds;
}

std::string ScreenNoticeText(engine::Engine& eng) {
  std::string text;
  for (int i = 0;; ++i) {
    engine::GameObject* go = eng.FindObject(std::string(kObjectName) + "/ScreenNoticeLine" + std::to_string(i));
    auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
    if (!t) return text;
    text += (text.empty() ? "" : " ") + t->text;
  }
}

void HideScreenNotice(engine::Engine& eng, const std::string& text) {
  engine::GameObject* go = eng.FindObject(kObjectName);
  if (go && ScreenNoticeText(eng) == WrapAsShown(text)) eng.Destroy(go);
}

void SaveFailureNotice::AfterFrame(engine::Engine& eng) {
  const engine::Settings& s = eng.settings;
  if (s.failedSaves() != seenFailures_ && !s.lastSaveError().empty()) {
    seenFailures_ = s.failedSaves();
    // The cause alone: the path is in the log line, and too long for the strip.
    const std::string& error = s.lastSaveError();
    const size_t colon = error.rfind(": ");
    const std::string text =
        "Progress could not be saved (" + (colon == std::string::npos ? error : error.substr(colon + 2)) + ")";
    if (text != shown_) {
      ShowScreenNotice(eng, text, -1);
      shown_ = text;
    }
    return;
  }
  if (!shown_.empty() && s.lastSaveError().empty()) {
    HideScreenNotice(eng, shown_);
    shown_.clear();
  }
}

}  // namespace app
