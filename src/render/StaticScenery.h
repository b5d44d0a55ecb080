// The scenery that stays put (shops, trees, lamps, the road and verges, shelf frames)
// built once into one vertex and index buffer, and each frame the index ranges of it
// that are in view. A model joins only when nothing is there to move it: no body,
// animator or pickup on it or above it, a mesh that does not change by itself, and its
// transform chain untouched. One that moves or changes after all leaves the buffers
// and is built every frame from then on; one that is gone or switched off is simply
// not drawn. Plain data, no GL: the renderer uploads vertices() and indices() whenever
// generation() changes.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/DrawLists.h"
#include "render/Models.h"
#include "render/Primitives.h"

namespace engine {
class Engine;
class GameObject;
class Model;
}  // namespace engine

namespace render {

// The world matrix a model is drawn with: its object's, moved by the model's offset.
glm::mat4 ModelMatrix(const engine::Model& m);

// One vertex of the static buffers: world position, colour (alpha above 1: emissive)
// and the flicker of its part (rate, a, b, dim as in Flicker).
constexpr int kStaticFloats = 11;

struct IndexRange {
  uint32_t first = 0, count = 0;  // in indices
};

class StaticScenery {
 public:
  StaticScenery();

  // A frame: BeginFrame; Claim every enabled model on an active object; Settle (and
  // when it rebuilt, Claim them all again); Show the claimed ones in view; Select.
  void BeginFrame();
  // The entry that draws `m` this frame, or -1 when the caller must build it itself.
  int Claim(const engine::Model& m);
  // The world matrix an entry was built with: while Claim hands the entry out, the very
  // bits ModelMatrix gives its model now (nothing of its chain or offset changed).
  const glm::mat4& WorldOf(int entry) const { return entries_[static_cast<size_t>(entry)].world; }
  // Rebuilds the buffers when the claims found reason to: the first frame or a new
  // scene (all its models), or models that came to rest. True when it did: the
  // claims of this frame are void then.
  bool Settle(engine::Engine& eng);
  // The walk found a claimed entry in view, with or without its small parts.
  void Show(int entry, bool detail);
  // After the walk: the index ranges of what is in view for this eye (long models
  // keep to their stretch near it, spheres beyond kFarSphere use the coarse mesh).
  void Select(glm::vec3 eye, glm::vec3 forward, float range);

  const std::vector<IndexRange>& ranges() const { return ranges_; }
  int shownInstances() const { return shownInstances_; }
  int shownTriangles() const { return shownTriangles_; }
  // Bumped by every rebuild.
  uint64_t generation() const { return generation_; }
  const std::vector<float>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  // Models in the buffers (left ones included until the next rebuild), and the ones
  // that left them since.
  int entryCount() const { return static_cast<int>(entries_.size()); }
  int leftCount() const { return left_; }

  // For tests: the instances shown by the last Select, flickers evaluated at `time`,
  // spheres under `near` or `far` by the mesh they were drawn with.
  void AppendShown(float time, DrawLists& near, DrawLists& far) const;

  // A model that rests this many frames while waiting joins at the next rebuild.
  static constexpr long kRestFrames = 60;

 private:
  // A piece as drawn within the detail distance, or beyond it.
  enum class Version : uint8_t { Detail, Plain };
  enum class Kind : uint8_t { Solid, NearSphere, FarSphere };

  struct Record {
    int entry = -1;            // in entries_, or -1
    bool candidate = false;    // nothing on it or above it moves it
    bool moving = false;       // changed while in the buffers: built every frame
    uint64_t restGeneration = 0;  // pose generation it has been unchanged since
    long restFrame = 0;        // the frame that began
    long seen = 0;
  };
  struct Entry {
    const engine::Model* model = nullptr;  // compared, never followed
    uint64_t generation = 0;               // pose generation when built
    std::string mesh;
    int variant = 0;
    glm::vec3 colour{1}, offset{0};
    glm::mat4 world{1};                    // ModelMatrix when built
    long claimed = 0, shown = 0;           // frames
    bool detail = true;
    bool strip = false;
    StripFrame stripFrame;
    int familyCount = 0;
    SlotFamily families[2] = {};
    SlotRange slots[2];                    // this frame's
  };
  struct Piece {
    int entry = 0;
    Version version = Version::Detail;
    bool slot = false;
    uint8_t family = 0;        // index into the entry's families
    int key = 0;               // slot number
    glm::vec3 anchor{0};       // sorts pieces; a slot's detail is picked by its distance
    uint32_t firstPart = 0, partCount = 0;  // in parts_
  };
  struct Part {
    Prim prim;
    Instance instance;
    Flicker flicker;
  };
  struct Item {
    uint32_t piece = 0;
    Kind kind = Kind::Solid;
    uint32_t firstIndex = 0, indexCount = 0;
    uint32_t firstPart = 0, partCount = 0;  // spheres: one part an item
    uint32_t instanceCount = 0;             // the parts it draws (a solid item: all but spheres)
    glm::vec3 centre{0};
  };

  bool IsCandidate(const engine::Model& m) const;
  bool Unchanged(const Entry& e, const engine::Model& m) const;
  void Rebuild(engine::Engine& eng, bool everyone);
  void Gather(engine::GameObject& go, bool everyone, uint64_t generation);
  void AddEntry(const engine::Model& m, uint64_t generation);
  void AddPiece(int entry, Version v, glm::vec3 anchor, const DrawLists& built, bool slot = false,
                uint8_t family = 0, int key = 0);
  void AddBoth(int entry, glm::vec3 anchor, const DrawLists& built, bool slot = false, uint8_t family = 0,
               int key = 0);
  void Emit(const PrimitiveMesh& mesh, const Part& part);

  PrimitiveMesh meshes_[kPrimCount];
  PrimitiveMesh farSphere_;
  std::unordered_map<const engine::Model*, Record> records_;
  std::vector<Entry> entries_;
  std::vector<Piece> pieces_;
  std::vector<Part> parts_;
  std::vector<Item> items_;
  std::vector<float> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<uint8_t> pieceVisible_;
  std::vector<IndexRange> ranges_;
  std::vector<uint32_t> shownItems_;
  DrawLists scratch_[2];
  long frame_ = 0;
  long lastRebuild_ = -1, calmFrom_ = 0;
  uint64_t generation_ = 0;
  int claimed_ = 0, waiting_ = 0, rested_ = 0, left_ = 0;
  int shownInstances_ = 0, shownTriangles_ = 0;
};

}  // namespace render
