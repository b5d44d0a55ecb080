// Popups, the edge flash, the bar's pulse, the crowd's count and the level banner.
#include "ui/Feedback.h"

#include <algorithm>
#include <cmath>
#include <glm/vec4.hpp>

#include "crowd/Crowd.h"
#include "flow/ReducedMotion.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"
#include "ui/InGameUI.h"
#include "ui/VirtualCameraController.h"

// Turns moments of play into short effects. The static entry points find the live instance, set
// timers and start popups; Update then ages each effect and derives its position, scale or alpha
// from its clock. Popups share a small pool of labels gathered in Awake, and Start finds the crowd
// that the count and the knock-out popups follow. With no live instance a pickup or knock-out is
// ignored.
Feedback* Feedback::Instance = nullptr;
// Static, so a request made in one level outlives that level's component; the next Start consumes
// it.
bool Feedback::_bannerPending = false;

namespace {
const engine::Vector3 kGiftColour(1.0f, 0.86f, 0.2f);
const engine::Vector3 kLossColour(1.0f, 0.25f, 0.22f);

// Seconds as the report shows them: to the millisecond, not a float's tail.
double Seconds(float s) { return std::round(static_cast<double>(s) * 1000.0) / 1000.0; }

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Where `world` is drawn, in canvas pixels; false behind the camera.
bool CanvasPointOf(engine::Vector3 world, engine::Vector2& out) {
  engine::Camera* cam = engine::Camera::Main();
  const engine::Vector2 screen = engine::Eng().screenSize;
  if (!cam || !(screen.x > 0) || !(screen.y > 0)) return false;
  const glm::vec4 clip = cam->ProjectionMatrix(screen.x / screen.y) * cam->ViewMatrix() * glm::vec4(world, 1.0f);
  // A w near zero or below lies at or behind the camera plane, where the division would blow up or
  // mirror the point.
  if (!(clip.w > 1e-4f)) return false;
  // Maps -1..1 to 0..screen size: on a 1080 pixel wide screen, x/w = 0.5 gives 0.75 * 1080 = 810.
  const engine::Vector2 pixel((clip.x / clip.w + 1.0f) * 0.5f * screen.x, (clip.y / clip.w + 1.0f) * 0.5f * screen.y);
  out = engine::ScreenToCanvas(pixel, screen);
  return true;
}
}  // namespace

void Feedback::Awake() {
  Instance = this;
  if (popupRoot) {
    // Children without a Text are skipped and the labels found are packed from index 0, so the
    // first _popupCount slots have a label.
    for (int i = 0; i < popupRoot->childCount() && _popupCount < kPopups; ++i)
      if (auto* t = popupRoot->GetChild(i)->gameObject().GetComponent<engine::Text>()) {
        _popups[_popupCount++].text = t;
        t->gameObject().SetActive(false);
      }
  }
  if (flashRoot) {
    for (int i = 0; i < flashRoot->childCount() && i < 4; ++i)
      _edges[i] = flashRoot->GetChild(i)->gameObject().GetComponent<engine::Image>();
    flashRoot->gameObject().SetActive(false);
  }
  if (crowdCountText) crowdCountText->gameObject().SetActive(false);
  if (bannerCover) bannerCover->gameObject().SetActive(false);
  if (bannerText) bannerText->gameObject().SetActive(false);
}

void Feedback::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Feedback::Start() {
  _crowd = engine::Eng().FindObjectOfType<Crowd>();
  // Age 0 means requested but not yet opened; UpdateBanner does the opening.
  if (_bannerPending) {
    _bannerPending = false;
    _bannerAge = 0;
  }
}

Feedback::Popup& Feedback::StartPopup(const char* at, const std::string& text, engine::Vector3 world,
                                     engine::Vector3 colour) {
  // The oldest one makes room when all are on show.
  Popup* slot = &_popups[0];
  // A free slot wins at once; otherwise the smallest order is kept. With eight live popups
  // numbered 1 to 8, the ninth takes over number 1.
  for (int i = 0; i < _popupCount; ++i) {
    if (!_popups[i].live) {
      slot = &_popups[i];
      break;
    }
    if (_popups[i].order < slot->order) slot = &_popups[i];
  }
  slot->world = world;
  slot->age = 0;
  slot->life = popupTime;
  slot->order = ++_order;
  // When no labels were found, slot 0 is filled in but never goes live, so Update may use the text
  // of a live popup without a check.
  slot->live = slot->text != nullptr;
  if (slot->text) {
    slot->text->text = text;
    slot->text->color = colour;
    slot->text->gameObject().SetActive(true);
    // Placed now instead of at the next Update, since the label may still stand where its last
    // popup ended.
    PlacePopup(*slot);
  }
  engine::Emit("popup", {{"text", text}, {"at", at}, {"seconds", Seconds(popupTime)}});
  return *slot;
}

void Feedback::PlacePopup(Popup& p) const {
  engine::Vector2 at;
  if (!p.text || !CanvasPointOf(p.world, at)) return;
  // With the default 0.8 s and 140 pixels, age 0.4 gives k = 0.5 and a rise of 105. Alpha stays 1
  // until k = 0.6, then falls: age 0.64 gives k = 0.8 and alpha 0.5.
  const float k = p.life > 0 ? Clamp01(p.age / p.life) : 1.0f;
  // Out-quad rise; the pop in at the start is shortened for gentle motion.
  const float rise = popupRise * (1.0f - (1.0f - k) * (1.0f - k));
  const float popTime = ReducedMotion::PopSeconds(0.15f);
  // Shrinks from 1.45 to 1 over popTime. A popTime of 0 fails the test even at age 0, so it is
  // never divided by.
  const float pop = p.age < popTime ? 1.0f + 0.45f * (1.0f - p.age / popTime) : 1.0f;
  engine::Transform& t = p.text->transform();
  t.SetLocalPosition(engine::Vector3(at.x, at.y + rise, 0));
  t.SetLocalScale(engine::Vector3(pop, pop, 1));
  p.text->alpha = k < 0.6f ? 1.0f : 1.0f - (k - 0.6f) / 0.4f;
}

void Feedback::ItemPicked(engine::Vector3 world, bool gift) {
  Feedback* f = Instance;
  if (!f) return;
  // Each item restarts the bar's pulse from its peak; only a gift also gets a popup.
  f->_pulseLeft = f->pulseTime;
  if (gift) f->StartPopup("pickup", "+1", world + engine::Vector3(0, 0.4f, 0), kGiftColour);
}

void Feedback::ChildKnockedOut(engine::Vector3 world) {
  Feedback* f = Instance;
  if (!f) return;
  Utils::VirtualCameraController::Shake();
  if (!ReducedMotion::IsOn()) {
    f->_flashLeft = f->flashTime;
    engine::Emit("flash", {{"seconds", Seconds(f->flashTime)}});
  }
  // Knock-outs of one obstacle add up in one "-N" over the crowd, beside its count.
  const bool merge = f->_knockoutPopup && f->_knockoutPopup->live && f->_sinceKnockout < f->knockoutMergeTime;
  // The window runs from the previous knock-out, not the first: with 0.4 s, hits at 0, 0.3 and 0.6
  // s count 1, 2, 3. The large starting value of _sinceKnockout makes the first hit a new run.
  f->_knockoutRun = merge ? f->_knockoutRun + 1 : 1;
  f->_sinceKnockout = 0;
  // The number belongs to the crowd, so it starts over the crowd's position; the child's own place
  // serves only when no crowd was found.
  const engine::Vector3 over = f->_crowd ? f->_crowd->transform().position() : world;
  f->_knockoutPopup = &f->StartPopup("crowd", "-" + std::to_string(f->_knockoutRun), over + engine::Vector3(1.4f, 2.0f, 0),
                                     kLossColour);
}

float Feedback::CurrentFlashAlpha() const {
  // k runs from 0 to 1 as the time left drains. With the defaults, 0.28 s left gives k = 0.2 and
  // the full 0.55; 0.14 s left gives k = 0.6 and half of that, 0.275.
  const float k = flashTime > 0 ? 1.0f - _flashLeft / flashTime : 1.0f;
  // Quick rise, slower fall.
  return flashAlpha * (k < 0.2f ? k / 0.2f : 1.0f - (k - 0.2f) / 0.8f);
}

void Feedback::Update() {
  const float dt = engine::Eng().time.deltaTime;
  _sinceKnockout += dt;
  for (int i = 0; i < _popupCount; ++i) {
    Popup& p = _popups[i];
    if (!p.live) continue;
    p.age += dt;
    if (p.age >= p.life) {
      p.live = false;
      p.text->gameObject().SetActive(false);
      continue;
    }
    PlacePopup(p);
  }
  if (flashRoot) {
    _flashLeft = std::max(0.0f, _flashLeft - dt);
    const bool on = _flashLeft > 0;
    // The active state is touched only when it changes, not on each frame.
    if (flashRoot->gameObject().activeSelf() != on) flashRoot->gameObject().SetActive(on);
    if (on)
      for (engine::Image* e : _edges)
        if (e) e->alpha = CurrentFlashAlpha();
  }
  if (progressBar) {
    _pulseLeft = std::max(0.0f, _pulseLeft - dt);
    // k falls from 1 to 0 and is squared below, so the bar shrinks fast and then settles: at half
    // time a pulseScale of 1.12 gives 1 + 0.12 * 0.25 = 1.03.
    const float k = pulseTime > 0 ? _pulseLeft / pulseTime : 0.0f;
    // Up at once, eased back down.
    const float s = 1.0f + (pulseScale - 1.0f) * k * k;
    progressBar->SetLocalScale(engine::Vector3(s, s, 1));
  }
  UpdateCrowdCount();
  UpdateBanner(dt);
}

void Feedback::UpdateCrowdCount() {
  if (!crowdCountText) return;
  const bool show = _crowd && _crowd->ChildCount() > 0 && !_crowd->ReachedFinal() && CanvasMain::Instance &&
                    CanvasMain::Instance->ScreenName() == "in-game";
  if (crowdCountText->gameObject().activeSelf() != show) crowdCountText->gameObject().SetActive(show);
  if (!show) return;
  const int n = _crowd->ChildCount();
  // The string is rebuilt only when the number changes; _shownCount starts at -1, which no shown
  // count equals, so the first one is written.
  if (n != _shownCount) {
    _shownCount = n;
    crowdCountText->text = std::to_string(n);
  }
  // Each floor lifts the label by 1.1: with the default countHeight, floor 0 gives 3.1 and floor 2
  // gives 5.3.
  const float height = 2.6f + 1.1f * static_cast<float>(_crowd->SantaPointFloor()) + countHeight;
  crowdCountText->transform().SetPosition(_crowd->transform().position() + engine::Vector3(0, height, 0));
}

// _bannerAge holds the whole state: negative is no banner, 0 is waiting to open, above 0 is
// running.
void Feedback::UpdateBanner(float dt) {
  if (_bannerAge < 0) return;
  if (_bannerAge == 0) {
    // The level's name is written when the level starts, after this component's start.
    const UI::InGameUI* ui = CanvasMain::CurrentInGameUI();
    const std::string name = ui ? ui->LevelText() : std::string();
    if (bannerText) {
      bannerText->text = name;
      bannerText->gameObject().SetActive(true);
    }
    if (bannerCover) bannerCover->gameObject().SetActive(true);
    engine::Emit("banner", {{"text", name}});
  }
  _bannerAge += dt;
  // Negative during the hold, so clamped to 0. With the defaults, age 0.85 gives a fade of 0.5 and
  // the banner ends at 1.1 s.
  const float fade = bannerFade > 0 ? Clamp01((_bannerAge - bannerHold) / bannerFade) : 1.0f;
  if (bannerCover) bannerCover->alpha = 1.0f - fade;
  if (bannerText) {
    bannerText->alpha = 1.0f - fade;
    const float popTime = ReducedMotion::PopSeconds(0.25f);
    const float s = _bannerAge < popTime ? 0.8f + 0.2f * (_bannerAge / popTime) : 1.0f;
    bannerText->transform().SetLocalScale(engine::Vector3(s, s, 1));
  }
  if (fade >= 1.0f) {
    // Back to the idle value, so later calls return at once and BannerShown turns false.
    _bannerAge = -1;
    if (bannerCover) bannerCover->gameObject().SetActive(false);
    if (bannerText) bannerText->gameObject().SetActive(false);
  }
}

int Feedback::ShownPopups() const {
  int n = 0;
  for (int i = 0; i < _popupCount; ++i) n += _popups[i].live;
  return n;
}

std::string Feedback::PopupText(int i) const {
  // The i-th live popup by start order.
  std::array<const Popup*, kPopups> live{};
  int n = 0;
  for (int k = 0; k < _popupCount; ++k)
    if (_popups[k].live) live[n++] = &_popups[k];
  // Only the first n entries are sorted; those after them are null and the comparison would
  // dereference them.
  std::sort(live.begin(), live.begin() + n, [](const Popup* a, const Popup* b) { return a->order < b->order; });
  // An index outside the live popups gives an empty string.
  return i >= 0 && i < n && live[i]->text ? live[i]->text->text : std::string();
}

bool Feedback::BannerShown() const { return _bannerAge >= 0; }
