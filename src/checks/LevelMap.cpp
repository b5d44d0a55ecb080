// Draws the plan of a level into an RGBA picture, with a small pixel font of its own.
#include "checks/LevelMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "players/Bot.h"
#include "host/Game.h"
#include "crowd/Crowd.h"
#include "crowd/Final.h"
#include "level_objects/Baskets.h"
#include "level_objects/Bomb.h"
#include "level_objects/Boxes.h"
#include "level_objects/Cart.h"
#include "level_objects/Gate.h"
#include "level_objects/Gift.h"
#include "level_objects/RoadObstacle.h"
#include "level_objects/Spawner.h"
#include "level_objects/StoreShelf.h"
#include "platform/physics/Physics.h"

namespace app {

namespace {

// Layout, in pixels.
constexpr int kPxPerZ = 8;        // along the road
// World z runs to the right in the picture and world x runs down it, so this scale sets the height
// of a row's band.
constexpr int kPxPerX = 12;       // across it
constexpr float kHalfWidth = 7;   // world x shown either side of the road's centre
constexpr int kLeft = 48;         // room for the row's starting z
constexpr int kRight = 12;
constexpr int kHeader = 28;
// Two half widths of 7 units at 12 pixels each make a band of 168 pixels; with the strip and the
// gap a row takes 194.
constexpr int kBand = static_cast<int>(2 * kHalfWidth) * kPxPerX;
constexpr int kStrip = 16;        // crowd sizes under the band
constexpr int kRowGap = 10;
constexpr int kRowHeight = kBand + kStrip + kRowGap;
constexpr int kLegend = 64;
constexpr float kRoadHalf = 3;    // the asphalt: three lanes of 2 units
constexpr float kUpperItemY = 3.5f;  // items above this are met from the upper seat
// The cap is 36,000 frames; a run that reaches it keeps the outcome "running".
constexpr long kCapFrames = 600 * 60;

// 3 x 5 glyphs, five rows of three cells each ('#' lit), drawn twice as large.
struct Glyph {
  char c;
  const char* cells;
};
// Cells read left to right, then down: '1' is .#. then ##. then .#. twice and ### at the foot.
// Each string needs 15 cells, since the drawing loop reads that many without checking the length.
constexpr Glyph kFont[] = {
    {'0', "####.##.##.####"},
    {'1', ".#.##..#..#.###"},
    {'2', "###..#####..###"},
    {'3', "###..#.##..####"},
    {'4', "#.##.####..#..#"},
    {'5', "####..###..####"},
    {'6', "####..####.####"},
    {'7', "###..#.#..#..#."},
    {'8', "####.#####.####"},
    {'9', "####.####..####"},
    {'A', ".#.#.#####.##.#"},
    {'B', "##.#.###.#.###."},
    {'C', ".###..#..#...##"},
    {'D', "##.#.##.##.###."},
    {'E', "####..##.#..###"},
    {'F', "####..##.#..#.."},
    {'G', ".###..#.##.#.##"},
    {'H', "#.##.#####.##.#"},
    {'I', "###.#..#..#.###"},
    {'J', "..#..#..##.#.#."},
    {'K', "#.##.###.#.##.#"},
    {'L', "#..#..#..#..###"},
    {'M', "#.########.##.#"},
    {'N', "##.#.##.##.##.#"},
    {'O', ".#.#.##.##.#.#."},
    {'P', "##.#.###.#..#.."},
    {'Q', ".#.#.##.###..##"},
    {'R', "##.#.###.#.##.#"},
    {'S', ".###...#...###."},
    {'T', "###.#..#..#..#."},
    {'U', "#.##.##.##.####"},
    {'V', "#.##.##.##.#.#."},
    {'W', "#.##.########.#"},
    {'X', "#.##.#.#.#.##.#"},
    {'Y', "#.##.#.#..#..#."},
    {'Z', "###..#.#.#..###"},
    {'+', "....#.###.#...."},
    {'-', "......###......"},
    {'.', ".............#."},
    {':', "....#.....#...."},
    {',', "..........#.#.."},
    {';', "....#.....#.#.."},
    {'\'', ".#..#.........."},
    {'/', "..#..#.#.#..#.."},
    {'(', ".#.#..#..#...#."},
    {')', ".#...#..#..#.#."},
    {'=', "...###...###..."},
    {'%', "#.#..#.#.#..#.#"},
};

// Lower case shares the capital glyphs. A character without a glyph, such as the space, gives
// null, which the text drawing turns into a blank cell.
const char* GlyphCells(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kFont)
    if (g.c == c) return g.cells;
  return nullptr;
}

// The flag tells a missing collider from one whose bounds happen to be zero.
struct Box {
  engine::Vector3 min{0}, max{0};
  bool valid = false;
};

// A collider's world bounds, as the contacts see them; not valid without a collider.
Box WorldBox(const engine::Collider* c) {
  Box b;
  if (!c) return b;
  const engine::Bounds w = engine::WorldBounds(*c);
  b.min = w.min;
  b.max = w.max;
  b.valid = true;
  return b;
}

// The number drawn beside an obstacle: its hits, or kNeverBreaks.
int Strength(int health, bool unbreakable) { return unbreakable ? LevelPlan::kNeverBreaks : std::max(1, health); }

// Without a collider nothing is added, so a caller can't assume that the last item in the plan is
// the one it has just asked for.
void AddBox(LevelPlan& plan, MapKind kind, const engine::Collider* c, int number) {
  const Box b = WorldBox(c);
  if (b.valid) plan.items.push_back({kind, b.min.x, b.max.x, b.min.z, b.max.z, number});
}

// The first collider tagged `tag` on a direct child of `t`.
const engine::Collider* TaggedChild(const engine::Transform& t, const char* tag) {
  // Grandchildren are not searched, and a tagged child that has no collider is passed over in
  // favour of the next one.
  for (int i = 0; i < t.childCount(); ++i) {
    engine::GameObject& g = t.GetChild(i)->gameObject();
    if (g.CompareTag(tag))
      if (auto* c = g.GetComponent<engine::Collider>()) return c;
  }
  return nullptr;
}

template <class T>
std::vector<T*> All(engine::Engine& e) {
  std::vector<T*> v;
  e.FindObjectsOfType(v);
  return v;
}

// Turns the live objects into plain items and takes the level's length from its finish. The order
// of these loops is also the order of painting, so moving one changes what covers what.
void ReadObjects(engine::Engine& e, LevelPlan& plan) {
  for (StoreShelf* s : All<StoreShelf>(e)) {
    const engine::Vector3 p = s->transform().position();
    const Box area = WorldBox(TaggedChild(s->transform(), "InteractArea"));
    // The shelf's length follows its interact area, or 3.6 units in all when it has none; its
    // drawn width is fixed at 1.4.
    const float half = area.valid ? 0.5f * (area.max.z - area.min.z) : 1.8f;
    plan.items.push_back({MapKind::Shelf, p.x - 0.7f, p.x + 0.7f, p.z - half, p.z + half});
  }
  for (Gift* g : All<Gift>(e)) {
    const engine::Vector3 p = g->transform().position();
    // A shelf's two rows side by side: the first floor's nearer the road.
    if (g->_shelf) {
      // The sign points away from the road. For gifts at x = -4 the upper row is drawn at -4.35
      // and the lower at -3.65; at x = 4 they go to 4.35 and 3.65.
      const float side = p.x < 0 ? -1.0f : 1.0f;
      const float x = p.x + side * (p.y > kUpperItemY ? 0.35f : -0.35f);
      plan.items.push_back({MapKind::ShelfGift, x, x, p.z, p.z});
    } else {
      plan.items.push_back({MapKind::Gift, p.x, p.x, p.z, p.z});
    }
  }
  for (Bomb* b : All<Bomb>(e)) {
    const engine::Vector3 p = b->transform().position();
    plan.items.push_back({p.y > kUpperItemY ? MapKind::BombHigh : MapKind::BombLow, p.x, p.x, p.z, p.z});
  }
  for (Spawner* s : All<Spawner>(e))
    AddBox(plan, MapKind::Spawner, s->spawnerCollider, static_cast<int>(s->childrenToSpawn.size()));
  for (Baskets* o : All<Baskets>(e)) AddBox(plan, MapKind::Baskets, o->hitCollider, Strength(o->health, o->unbreakable));
  for (Boxes* o : All<Boxes>(e)) AddBox(plan, MapKind::Boxes, o->hitCollider, Strength(o->health, o->unbreakable));
  for (Gate* o : All<Gate>(e)) AddBox(plan, MapKind::Gate, o->hitCollider, Strength(o->health, o->unbreakable));
  for (Cart* o : All<Cart>(e)) {
    // A cart standing between x = 1 and x = 3 has its centre at 2, so its mirror is -2. The kind
    // is tested first because a cart without a collider adds no item; if the last item is then an
    // earlier cart, it just gets the same value again.
    AddBox(plan, MapKind::Cart, o->hitCollider, Strength(o->health, o->unbreakable));
    // It rolls to the mirror x of where it stands.
    if (!plan.items.empty() && plan.items.back().kind == MapKind::Cart)
      plan.items.back().toX = -0.5f * (plan.items.back().x0 + plan.items.back().x1);
  }
  for (RoadObstacle* d : All<RoadObstacle>(e)) {
    // The area gives the divider's extent along the road, while its x comes from the object itself
    // and is drawn 0.3 units wide.
    const Box b = WorldBox(TaggedChild(d->transform(), "InteractArea"));
    const float x = d->transform().position().x;
    if (b.valid) plan.items.push_back({MapKind::Divider, x - 0.15f, x + 0.15f, b.min.z, b.max.z});
  }
  for (Final* f : All<Final>(e)) {
    const float z = f->transform().position().z;
    // With several finishes the farthest one sets the length.
    plan.length = std::max(plan.length, z);
    plan.items.push_back({MapKind::Finish, -kRoadHalf, kRoadHalf, z - 1.0f, z});
  }
}

class Canvas {
 public:
  // Keeps a reference, so the image must outlive the canvas, and its size and pixel buffer must be
  // set before anything is drawn.
  explicit Canvas(MapImage& img) : img_(img) {}

  void Pixel(int x, int y, MapColour c) {
    // Pixels outside the image are dropped, which lets discs and text run over an edge without a
    // check by the caller.
    if (x < 0 || y < 0 || x >= img_.width || y >= img_.height) return;
    uint8_t* p = &img_.rgba[(static_cast<size_t>(y) * img_.width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    // The buffer starts as zeros, so a pixel becomes opaque only once it is drawn.
    p[3] = 255;
  }
  // The right and bottom bounds are exclusive: from 4 to 6 fills columns 4 and 5.
  void Rect(int x0, int y0, int x1, int y1, MapColour c) {
    for (int y = std::max(0, y0); y < std::min(img_.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(img_.width, x1); ++x) Pixel(x, y, c);
  }
  void Disc(int cx, int cy, int r, MapColour c) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r) Pixel(cx + x, cy + y, c);
  }
  // Text with its top-left corner at (x, y); returns the x after it.
  int Text(int x, int y, const std::string& s, MapColour c) {
    for (char ch : s) {
      if (const char* cells = GlyphCells(ch))
        for (int i = 0; i < 15; ++i)
          if (cells[i] == '#') Rect(x + (i % 3) * 2, y + (i / 3) * 2, x + (i % 3) * 2 + 2, y + (i / 3) * 2 + 2, c);
      x += 8;
    }
    return x;
  }

  // A world rectangle, split over the rows it spans.
  void WorldRect(float x0, float x1, float z0, float z1, MapColour c) {
    if (z1 < z0) std::swap(z0, z1);
    // Anything before the start of the road is cut off, which also keeps the first row index from
    // being negative.
    z0 = std::max(z0, 0.0f);
    for (int row = static_cast<int>(z0 / kMapRowLength); row < img_.rows; ++row) {
      const float rz0 = row * kMapRowLength, rz1 = rz0 + kMapRowLength;
      if (rz0 > z1) break;
      const float a = std::max(z0, rz0), b = std::min(z1, rz1);
      int px0 = 0, py0 = 0, px1 = 0, py1 = 0;
      // PixelAt refuses x beyond the shown width, so the sides are clamped first; a wide object is
      // cut at the band's edge instead of vanishing.
      const float xa = std::clamp(x0, -kHalfWidth, kHalfWidth), xb = std::clamp(x1, -kHalfWidth, kHalfWidth);
      // A piece ending exactly at a row's end would map to the start of the next row, so its end
      // is pulled back by a hair. The max keeps a piece of zero length from ending before it
      // begins.
      if (!img_.PixelAt(xa, a, px0, py0) || !img_.PixelAt(xb, std::max(a, b - 1e-4f), px1, py1)) continue;
      // Thin things stay visible: at least two pixels each way.
      Rect(std::min(px0, px1), std::min(py0, py1), std::max({px0, px1, std::min(px0, px1) + 2}) + 1,
           std::max({py0, py1, std::min(py0, py1) + 2}) + 1, c);
    }
  }
  // The radius is in pixels, so a mark keeps its size whatever the map's scale; a centre off the
  // map draws nothing.
  void WorldDisc(float x, float z, int r, MapColour c) {
    int px, py;
    if (img_.PixelAt(x, z, px, py)) Disc(px, py, r, c);
  }

 private:
  MapImage& img_;
};

std::string Upper(std::string s) {
  // The cast matters because toupper is undefined for negative values, which a plain char can
  // hold.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// One table serves both the drawing and the legend, so a changed colour stays in step in the two.
// A kind missing from the switch falls through to the default colour.
MapColour ColourOf(MapKind kind) {
  switch (kind) {
    case MapKind::Verge: return {44, 74, 54};
    case MapKind::Road: return {72, 72, 80};
    case MapKind::LaneLine: return {190, 190, 190};
    case MapKind::Shelf: return {112, 72, 40};
    case MapKind::ShelfGift: return {255, 205, 40};
    case MapKind::Gift: return {255, 120, 200};
    case MapKind::BombLow: return {230, 40, 40};
    case MapKind::BombHigh: return {40, 220, 230};
    case MapKind::Spawner: return {60, 200, 90};
    case MapKind::Baskets: return {240, 140, 30};
    case MapKind::Boxes: return {205, 175, 120};
    case MapKind::Gate: return {190, 50, 170};
    case MapKind::Cart: return {60, 110, 235};
    case MapKind::CartPath: return {120, 150, 210};
    case MapKind::Divider: return {250, 250, 250};
    case MapKind::Finish: return {20, 20, 20};
    case MapKind::PathLower: return {140, 230, 255};
    case MapKind::PathUpper: return {255, 245, 110};
    case MapKind::Text: return {255, 255, 255};
  }
  return {};
}

// Finds the row from z, then the place inside it. A point 10 units into row 0 at x = 0 lands at px
// 48 + 80 = 128 and py 28 + 84 = 112. On false the outputs are left untouched, so callers must
// test the result before using them; the row count must be set beforehand.
bool MapImage::PixelAt(float x, float z, int& px, int& py) const {
  if (z < 0 || std::fabs(x) > kHalfWidth) return false;
  const int row = static_cast<int>(z / kMapRowLength);
  if (row >= rows) return false;
  px = kLeft + static_cast<int>(std::floor((z - row * kMapRowLength) * kPxPerZ));
  py = kHeader + row * kRowHeight + static_cast<int>(std::floor((x + kHalfWidth) * kPxPerX));
  return true;
}

MapColour MapImage::ColourAt(int px, int py) const {
  // Outside the picture the answer is the default colour, not an error.
  if (px < 0 || py < 0 || px >= width || py >= height) return {};
  const uint8_t* p = &rgba[(static_cast<size_t>(py) * width + px) * 4];
  return {p[0], p[1], p[2]};
}

// Boots a whole game on the scene, notes where the objects stand, then lets a bot play and records
// its path. False means that the boot failed or the scene is no level; a lost or capped run still
// returns true, with the result in the outcome.
bool ReadLevelPlan(const std::string& contentDir, int scene, LevelPlan& plan, std::string& error) {
  Game game;
  GameOptions o;
  o.contentDir = contentDir;
  o.scene = scene;
  if (!game.Boot(o, error)) return false;
  engine::Engine& e = game.eng();
  // A level is a scene that holds a crowd, and index 0 is refused outright. This check also comes
  // before the scene number is used to index the build list.
  if (scene < 1 || e.activeSceneIndex() != scene || !e.FindObjectOfType<Crowd>()) {
    error = "scene " + std::to_string(scene) + " is not a level";
    return false;
  }
  const std::string& file = game.content().buildList()[static_cast<size_t>(scene)];
  const size_t slash = file.find_last_of('/');
  // A path such as "levels/Street.json" becomes "Street"; without a slash the name starts at the
  // first character.
  plan.name = file.substr(slash == std::string::npos ? 0 : slash + 1);
  if (plan.name.size() > 5 && plan.name.ends_with(".json")) plan.name.resize(plan.name.size() - 5);
  // The first frame starts the objects: shelves stock their rows.
  game.Frame();
  // Read before the bot plays, so the plan shows the level as it starts and not what a run has
  // moved or used up.
  ReadObjects(e, plan);
  Bot bot;
  bot.OnSceneLoaded();
  plan.outcome = "running";
  for (long f = 0; f < kCapFrames; ++f) {
    // The bot acts before each frame, so that frame already runs with its choice.
    bot.BeforeFrame(game);
    game.Frame();
    // A change of scene ends the recording without a verdict, leaving the outcome as "running".
    if (e.activeSceneIndex() != scene) break;
    if (Crowd* c = e.FindObjectOfType<Crowd>()) {
      const engine::Vector3 p = c->transform().position();
      // Sampled before the screen is examined, so the deciding frame is in the path too; the title
      // takes its final crowd size from this last sample.
      plan.path.push_back({p.x, p.z, c->ChildCount(), c->SantaPointFloor()});
    }
    const Game::Screen s = game.screen();
    if (s == Game::Screen::InGame) continue;
    // Here the level has left play, and any screen but the win counts as a loss.
    plan.outcome = s == Game::Screen::Win ? "won" : "lost";
    break;
  }
  return true;
}

// Paints from back to front: road, path, objects, numbers, crowd sizes and legend. Later steps
// cover earlier ones, so their order matters.
MapImage DrawLevelMap(const LevelPlan& plan) {
  MapImage img;
  // The finish's places lie some units beyond it.
  const float shown = std::max(plan.length + 16.0f, 20.0f);
  // PixelAt depends on the row count and the canvas on the size and the buffer, so all of these
  // are settled before the first stroke.
  img.rows = static_cast<int>(std::ceil(shown / kMapRowLength));
  img.width = kLeft + static_cast<int>(kMapRowLength) * kPxPerZ + kRight;
  img.height = kHeader + img.rows * kRowHeight + kLegend;
  img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
  Canvas cv(img);
  const MapColour text = ColourOf(MapKind::Text);
  cv.Rect(0, 0, img.width, img.height, {24, 28, 34});

  std::string title = Upper(plan.name) + "   LENGTH " + std::to_string(static_cast<int>(std::lround(plan.length))) +
                      "   BOT " + Upper(plan.outcome);
  if (!plan.path.empty()) title += " WITH " + std::to_string(plan.path.back().children);
  cv.Text(kLeft, 8, title, text);

  // The road: verges, asphalt, dashed lane lines, and each row's starting z.
  for (int row = 0; row < img.rows; ++row) {
    // The last row stops where the shown road ends, leaving the rest of it as background.
    const float z0 = row * kMapRowLength, z1 = std::min(z0 + kMapRowLength, shown);
    cv.WorldRect(-kHalfWidth, kHalfWidth, z0, z1, ColourOf(MapKind::Verge));
    cv.WorldRect(-kRoadHalf, kRoadHalf, z0, z1, ColourOf(MapKind::Road));
    // Dashes of 2 units start every 4, and the lines at x = -1 and 1 split the 6 units of asphalt
    // into three equal lanes.
    for (float z = z0; z < z1; z += 4)
      for (float x : {-1.0f, 1.0f}) cv.WorldRect(x - 0.05f, x + 0.05f, z, std::min(z + 2, z1), ColourOf(MapKind::LaneLine));
    // Half the band less 5 pixels centres the label, since a glyph is 10 pixels high.
    cv.Text(4, kHeader + row * kRowHeight + kBand / 2 - 5, std::to_string(static_cast<int>(z0)), text);
  }

  // The bot's path under the objects: as wide as its crowd, coloured by Santa's seat.
  for (const LevelPlan::Sample& s : plan.path) {
    // Five children give a half width of 0.4; from twenty on it stays at 1, so a large crowd does
    // not hide the road.
    const float half = std::min(1.0f, 0.2f + 0.04f * static_cast<float>(s.children));
    cv.WorldRect(s.x - half, s.x + half, s.z, s.z + 0.2f,
                 ColourOf(s.floor == 1 ? MapKind::PathUpper : MapKind::PathLower));
  }

  // Items in the order read: shelves, then their gifts over them, then bombs (a bomb in a
  // shelf row shows over the row's gifts) and the obstacles.
  for (const LevelPlan::Item& it : plan.items) {
    const MapColour c = ColourOf(it.kind);
    const float cx = 0.5f * (it.x0 + it.x1), cz = 0.5f * (it.z0 + it.z1);
    switch (it.kind) {
      case MapKind::ShelfGift:
      case MapKind::Gift: cv.WorldDisc(cx, cz, 3, c); break;
      case MapKind::BombLow:
      case MapKind::BombHigh:
        // A black bomb in a ring: red for the lower seat, cyan for the upper.
        cv.WorldDisc(cx, cz, 6, c);
        cv.WorldDisc(cx, cz, 3, {10, 10, 10});
        break;
      case MapKind::Cart: {
        // Its roll: a dashed line from where it stands to the mirror x.
        const float from = std::min(cx, it.toX), to = std::max(cx, it.toX);
        for (float x = from; x < to; x += 0.5f) cv.WorldRect(x, std::min(x + 0.25f, to), cz - 0.1f, cz + 0.1f, ColourOf(MapKind::CartPath));
        cv.WorldRect(it.x0, it.x1, it.z0, it.z1, c);
        break;
      }
      case MapKind::Finish:
        // Six squares of one unit fill the asphalt from -3 to 3, alternating between the finish
        // colour and white.
        for (int i = 0; i < 6; ++i)
          cv.WorldRect(it.x0 + i, it.x0 + i + 1, it.z0, it.z1, i % 2 ? ColourOf(MapKind::Text) : c);
        break;
      default: cv.WorldRect(it.x0, it.x1, it.z0, it.z1, c); break;
    }
  }

  // Numbers beside their objects: health, children waiting.
  for (const LevelPlan::Item& it : plan.items) {
    // Negative numbers are not drawn, apart from the mark for unbreakable obstacles, which becomes
    // an X. Zero is drawn, so an empty spawner shows "+0".
    if (it.number < 0 && it.number != LevelPlan::kNeverBreaks) continue;
    int px, py;
    // The label starts at the object's far end along the road, which is its right side in the
    // picture.
    if (!img.PixelAt(0.5f * (it.x0 + it.x1), it.z1, px, py)) continue;
    const std::string shown = it.number == LevelPlan::kNeverBreaks ? std::string("X")
                              : (it.kind == MapKind::Spawner ? "+" : "") + std::to_string(it.number);
    cv.Text(px + 3, py - 5, shown, text);
  }

  // The crowd size under each row, where it changes.
  int last = -1, lastPx = -100, lastRow = -1;
  for (const LevelPlan::Sample& s : plan.path) {
    if (s.children == last) continue;
    int px, py;
    if (!img.PixelAt(0, s.z, px, py)) continue;
    const int row = static_cast<int>(s.z / kMapRowLength);
    // Labels in one row keep 20 pixels apart. The last count is not updated on a skip, so the
    // change is tried again on later samples: after a label at 100, a change at 110 waits until
    // 120 and then shows the count of that moment.
    if (row == lastRow && px - lastPx < 20) continue;
    last = s.children;
    lastPx = px;
    lastRow = row;
    const int y = kHeader + row * kRowHeight + kBand + 3;
    // A tick one pixel wide ties the number to the place on the road where the count changed.
    cv.Rect(px, y - 3, px + 1, y + 1, text);
    cv.Text(px + 2, y, std::to_string(s.children), text);
  }

  // The legend.
  struct Key {
    MapKind kind;
    const char* name;
  };
  const Key keys[] = {{MapKind::Gate, "GATE"},         {MapKind::Cart, "CART"},        {MapKind::Baskets, "BASKETS"},
                      {MapKind::Boxes, "BOXES"},       {MapKind::Spawner, "SPAWNER"},  {MapKind::Divider, "DIVIDER"},
                      {MapKind::Shelf, "SHELF"},       {MapKind::ShelfGift, "SHELF GIFT"}, {MapKind::Gift, "GIFT"},
                      {MapKind::BombLow, "BOMB LOW"},  {MapKind::BombHigh, "BOMB HIGH"},
                      {MapKind::PathLower, "BOT SANTA LOW"}, {MapKind::PathUpper, "BOT SANTA HIGH"}};
  int x = kLeft, y = img.height - kLegend + 8;
  for (const Key& k : keys) {
    // Swatch and gap take 16 pixels, each letter 8, and 14 part the keys: "GATE" needs 62. The
    // width is worked out first so that a key moves whole to the next line.
    const int w = 16 + 8 * static_cast<int>(std::strlen(k.name)) + 14;
    if (x + w > img.width - kRight) {
      x = kLeft;
      y += 18;
    }
    cv.Rect(x, y, x + 12, y + 10, ColourOf(k.kind));
    // The text's returned x plus the same 14 ends exactly at the measured width, so this sum and
    // the one above must change together.
    x = cv.Text(x + 16, y, k.name, text) + 14;
  }
  // Placed under the last line of keys. With two such lines it starts 44 pixels into the legend
  // and ends at 54, inside the 64 reserved; a longer key list needs a taller legend.
  cv.Text(kLeft, y + 18, "NUMBERS: HEALTH (X: NEVER BREAKS), CHILDREN WAITING; UNDER EACH ROW: THE BOT'S CROWD", text);
  return img;
}

}  // namespace app
