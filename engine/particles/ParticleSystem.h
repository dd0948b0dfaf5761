#pragma once
// A particle emitter component. It simulates on its own node: in a canvas its units are layout
// units, under the world root they are world units (the root's scale applies), so the same
// component serves UI effects and effects around the dolls.
//
// Emission: a rate per second and bursts at given times of each cycle of `duration` seconds;
// a looping system starts a new cycle when one ends, a one-shot one stops emitting and ends
// when its last particle has died. Every random draw comes from World::visualRandom, so effects
// never change a game draw. Drawing: all live particles of one system go into the draw list as
// one mesh of quads (two triangles each; dots as small fans), one draw call for the renderer.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {

class Random;

// A value drawn uniformly between two bounds.
struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float a, float b) : min(a), max(b) {}
  float Draw(Random& r) const;
};

struct ColorRange {
  Color a = Color::White(), b = Color::White();
  constexpr ColorRange() = default;
  constexpr ColorRange(Color c) : a(c), b(c) {}
  constexpr ColorRange(Color c1, Color c2) : a(c1), b(c2) {}
  Color Draw(Random& r) const;  // one blend factor for all four channels
};

// Piecewise-linear colour over a particle's life (t in 0..1). No keys: white.
struct Gradient {
  struct Key {
    float t;
    Color color;
  };
  std::vector<Key> keys;  // sorted by t
  Color Evaluate(float t) const;
};

// Piecewise-linear value over a particle's life (t in 0..1). No keys: 1.
struct LifetimeCurve {
  struct Key {
    float t;
    float value;
  };
  std::vector<Key> keys;  // sorted by t
  float Evaluate(float t) const;
  static LifetimeCurve Linear(float from, float to) { return {{{0, from}, {1, to}}}; }
};

struct Burst {
  float time = 0;  // seconds into the cycle
  int count = 0;
};

struct EmitterShape {
  enum class Kind { Point, Circle, Box, Cone };
  Kind kind = Kind::Point;
  float radius = 0;         // Circle: the disc; Cone: half-width of the base across the direction
  bool edgeOnly = false;    // Circle: emit from the rim only
  Vec2 boxSize{0, 0};       // Box: emission area, centred on the node
  float direction = 90;     // Box and Cone: degrees, 90 = up
  float angle = 30;         // Cone: full opening in degrees
};
// Point: from the origin in every direction. Circle: from the disc, outwards. Box: from the
// area, along `direction`. Cone: from the base, within `angle` around `direction`.

enum class SimulationSpace { Local, World };

class ParticleSystem : public Component {
 public:
  // ---- settings (set by the layout, before or between plays) -----------------------------
  float duration = 1;      // seconds of one emission cycle
  bool looping = true;
  bool playOnEnable = true;
  bool useUnscaledTime = false;  // keeps going while the game's time scale is 0
  int maxParticles = 200;        // emissions beyond this many live particles are dropped

  float rate = 10;               // particles per second while emitting
  std::vector<Burst> bursts;

  FloatRange lifetime{1};
  FloatRange startSpeed{100};
  FloatRange startSize{10};
  FloatRange startRotation{0};   // degrees
  FloatRange angularVelocity{0}; // degrees per second
  ColorRange startColor;
  Vec2 gravity{0, 0};            // units per second squared, in the simulation space
  float drag = 0;                // fraction of the speed lost per second

  Gradient colorOverLifetime;    // multiplies the start colour
  LifetimeCurve sizeOverLifetime;        // multiplies the start size

  EmitterShape shape;
  SimulationSpace space = SimulationSpace::Local;

  // What each particle looks like: the sprite (its region, keeping its aspect, the width being
  // the particle's size), else a solid square, or a solid round dot when `roundDots` is set.
  SpritePtr sprite;
  bool roundDots = false;

  // ---- control ---------------------------------------------------------------------------
  // Starts emitting from the beginning of a cycle (bursts again); live particles carry on.
  void Play();
  // Stops emitting; with clear, the live particles vanish too, else they live out their lives.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // From Play until Stop, or until a one-shot system has ended and its last particle died.
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  size_t ParticleCount() const { return particles_.size(); }
  float CycleTime() const { return cycleTime_; }
  // Emits `count` particles now (capped like any emission).
  void Emit(int count);
  // Advances by dt seconds; Update calls it with the frame's delta.
  void Simulate(float dt);

  void OnDraw(DrawContext& ctx) override;

  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1;
    float size = 1, rotation = 0, spin = 0;
    Color color;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void EmitOne(const Affine& toSim, float linearScale);
  Random& Rng();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float rateCarry_ = 0;
  size_t nextBurst_ = 0;  // first burst of this cycle not yet fired
  std::vector<DrawVertex> verts_;
  std::vector<int> indices_;
};

}  // namespace engine
