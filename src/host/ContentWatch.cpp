// Watches the content folder by reading it again: a few dozen small files, a few
// times a second, cost nothing next to a frame and need no platform notification API.
#include "host/ContentWatch.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/Game.h"
#include "platform/widgets/Widgets.h"

namespace app {

namespace {

namespace fs = std::filesystem;

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Splits a message into lines of at most `width` characters at spaces.
std::string Wrap(const std::string& text, size_t width) {
  std::string out, line, word;
  auto flushWord = [&] {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\n') flushWord();
    else word += c;
  }
  flushWord();
  return out + line;
}

}  // namespace

ContentWatch::ContentWatch(std::string dir) : dir_(std::move(dir)) { seen_ = Scan(); }

std::map<std::string, uint64_t> ContentWatch::Scan() const {
  std::map<std::string, uint64_t> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    files[it->path().string()] = Fnv1a(bytes);
  }
  return files;
}

bool ContentWatch::Check(Game& game) {
  std::map<std::string, uint64_t> now = Scan();
  if (now == seen_) return false;
  seen_ = std::move(now);
  std::string error;
  if (game.ReloadOpenScene(error)) {
    message_.clear();
    Hide(game);
  } else {
    message_ = error;
    Show(game);
  }
  return true;
}

void ContentWatch::Hide(Game& game) {
  if (engine::GameObject* old = game.eng().FindObject(kMessageObject)) game.eng().Destroy(old);
}

void ContentWatch::Show(Game& game) {
  engine::Engine& e = game.eng();
  // A new object each time: made after the scene's own widgets, it is drawn over them.
  Hide(game);
  engine::GameObject* go = e.CreateObject(kMessageObject);
  const std::string text = "Refused, still playing the old level:\n" + Wrap(message_, 44);
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  go->transform().SetLocalPosition(engine::Vector3(engine::kCanvasWidth * 0.5f, engine::kCanvasHeight * 0.72f, 0));
  auto* back = go->AddComponent<engine::Image>();
  back->size = engine::Vector2(1040, 60.0f * static_cast<float>(lines) + 60);
  back->color = engine::Vector3(0.35f, 0.05f, 0.08f);
  back->alpha = 0.88f;
  auto* label = go->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = 40;
  label->size = back->size;
}

}  // namespace app
