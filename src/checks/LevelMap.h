// `parade map`: a top-down plan of a level. The road runs from left to right in rows
// of `kMapRowLength` units; across a row, the road's left side (-x) is at the top.
// Every road object is drawn by kind and colour, the shelves with their two rows,
// the finish, and under them the perfect bot's path with its crowd size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

enum class MapKind {
  Verge, Road, LaneLine, Shelf, ShelfGift, Gift, BombLow, BombHigh, Spawner,
  Baskets, Boxes, Gate, Cart, CartPath, Divider, Finish, PathLower, PathUpper, Text
};

struct MapColour {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const MapColour&) const = default;
};
MapColour ColourOf(MapKind kind);

// What the plan shows, read from the level as it starts and from the bot's run.
struct LevelPlan {
  // The number of an obstacle that never breaks (drawn as an X).
  static constexpr int kNeverBreaks = -2;
  struct Item {
    MapKind kind;
    float x0, x1, z0, z1;  // world footprint
    int number = -1;       // health, children waiting; -1 for none, kNeverBreaks
    float toX = 0;         // a cart's roll target
  };
  struct Sample {
    float x, z;
    int children, floor;
  };
  std::string name;
  float length = 0;  // z of the finish
  std::vector<Item> items;
  std::vector<Sample> path;
  std::string outcome;  // of the bot's run: "won", "lost" or "running"
};

// Loads build index `scene` of the content, reads its objects and lets the bot play
// it once. False with a one-line message when the content or scene is refused.
bool ReadLevelPlan(const std::string& contentDir, int scene, LevelPlan& plan, std::string& error);

struct MapImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  // Where world (x, z) is drawn; false off the plan.
  bool PixelAt(float x, float z, int& px, int& py) const;
  MapColour ColourAt(int px, int py) const;
  int rows = 0;
};

constexpr float kMapRowLength = 100;  // world units of road per row

MapImage DrawLevelMap(const LevelPlan& plan);

}  // namespace app
