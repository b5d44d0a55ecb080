// Watches the content folder by looking at it again: a few dozen stamps, a few times a
// second, cost nothing next to a frame and need no platform notification API. Only a
// file whose stamp changed (or that was written just before the last look) is read.
#include "host/ContentWatch.h"

#include <time.h>

#include <algorithm>
#include <filesystem>

#include "host/Game.h"
#include "platform/widgets/Widgets.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Files larger than this are not read to be hashed; content files are capped below it.
constexpr size_t kMaxHashedBytes = size_t{16} << 20;
// How long after the last look a write may still hide behind an unchanged stamp:
// a coarse file-system clock ticks in milliseconds; a second covers any of them.
constexpr int64_t kSettledNs = 1000000000;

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

std::map<std::string, ContentWatch::Seen> ContentWatch::Scan() {
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const int64_t lookNs = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  bytesRead_ = 0;
  std::map<std::string, Seen> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string path = it->path().string();
    Seen seen;
    if (!engine::files::StampOf(path, seen.stamp)) continue;
    auto old = seen_.find(path);
    // A file written within a clock tick of the last look may have changed again
    // since without its stamp showing it; older ones are settled.
    const bool settled = seen.stamp.modifiedNs < lastLookNs_ - kSettledNs;
    if (old != seen_.end() && old->second.stamp == seen.stamp && settled) {
      files[path] = old->second;
      continue;
    }
    engine::files::ReadResult r = engine::files::ReadRegular(path, kMaxHashedBytes);
    // Past the cap (no content file is that large), or unreadable, the stamp alone
    // tells a change.
    seen.hash = r.status == engine::files::ReadStatus::Read
                    ? Fnv1a(r.text)
                    : Fnv1a(std::string(reinterpret_cast<const char*>(&seen.stamp), sizeof seen.stamp));
    bytesRead_ += r.text.size();
    files[path] = seen;
  }
  lastLookNs_ = lookNs;
  return files;
}

bool ContentWatch::Check(Game& game) {
  std::map<std::string, Seen> now = Scan();
  auto same = [](const auto& a, const auto& b) { return a.first == b.first && a.second.hash == b.second.hash; };
  if (std::equal(now.begin(), now.end(), seen_.begin(), seen_.end(), same)) {
    seen_ = std::move(now);
    return false;
  }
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
