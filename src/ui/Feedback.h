// What the player sees and feels of each moment of play, on top of what the game
// computes: a "+1" and a pulse of the bar for a gift, a red edge flash, a shake and a
// "-N" over the crowd for a knock-out, the crowd's size above it, and the "Level N"
// banner a level opens behind after NEXT. Nothing here is read back by the game, and
// nothing draws from the game's random numbers or its tweens; every effect is a
// function of its own clock in game time, so a paused game holds it still.
#pragma once

#include <array>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/widgets/Widgets.h"

class Crowd;

class Feedback : public engine::Component {
 public:
  // Four thin images along the screen's edges, shown together.
  engine::Transform* flashRoot = nullptr;
  // Text labels used in turn for the popups; they start inactive.
  engine::Transform* popupRoot = nullptr;
  // A world-space label that shows the crowd's size above it.
  engine::Text* crowdCountText = nullptr;
  // A full-screen cover and its label, shown when a level opens after NEXT.
  engine::Image* bannerCover = nullptr;
  engine::Text* bannerText = nullptr;
  // The in-game progress bar, pulsed when it counts an item.
  engine::Transform* progressBar = nullptr;

  float popupTime = 0.8f;        // seconds a popup rises and fades
  float popupRise = 140;         // canvas pixels it rises
  float flashTime = 0.35f;       // seconds
  float flashAlpha = 0.55f;
  float pulseTime = 0.25f;       // seconds of the bar's pulse
  float pulseScale = 1.12f;
  float knockoutMergeTime = 0.4f;  // knock-outs this close make one "-N"
  float countHeight = 0.5f;      // world units above the highest floor
  float bannerHold = 0.6f;       // seconds the banner stands before it fades
  float bannerFade = 0.5f;

  static Feedback* Instance;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Santa took an item at `world`; the bar counted it.
  static void ItemPicked(engine::Vector3 world, bool gift);
  // A child was knocked out of the crowd at `world`.
  static void ChildKnockedOut(engine::Vector3 world);
  // NEXT was pressed: the next level opens behind its banner.
  static void BannerOnNextLevel() { _bannerPending = true; }

  // Read by tests: the popup texts on show, in the order they were started.
  int ShownPopups() const;
  std::string PopupText(int i) const;
  float FlashAlpha() const { return _flashLeft > 0 ? CurrentFlashAlpha() : 0.0f; }
  bool BannerShown() const;

 private:
  struct Popup {
    engine::Text* text = nullptr;
    engine::Vector3 world{0, 0, 0};
    float age = 0;
    float life = 0;
    int order = 0;
    bool live = false;
  };
  static constexpr int kPopups = 8;

  // `at` names where it shows ("pickup", "crowd") for the event record.
  Popup& StartPopup(const char* at, const std::string& text, engine::Vector3 world, engine::Vector3 colour);
  void PlacePopup(Popup& p) const;
  void UpdateCrowdCount();
  void UpdateBanner(float dt);
  float CurrentFlashAlpha() const;

  static bool _bannerPending;
  std::array<Popup, kPopups> _popups{};
  std::array<engine::Image*, 4> _edges{};
  int _popupCount = 0;
  int _order = 0;
  Crowd* _crowd = nullptr;
  float _flashLeft = 0;
  float _pulseLeft = 0;
  float _sinceKnockout = 1e9f;
  int _knockoutRun = 0;
  Popup* _knockoutPopup = nullptr;
  float _bannerAge = -1;  // < 0: no banner
  int _shownCount = -1;
};
