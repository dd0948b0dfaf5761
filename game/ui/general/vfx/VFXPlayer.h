#pragma once
// What every particle-effect player shares: moving under a parent, then restarting a group of
// particle systems with their own loop flags, and stopping them all.
#include <utility>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace CoreUI {

class VFXPlayer : public engine::Component {
 public:
  // Stops every system and deactivates the effect.
  void Stop();

 protected:
  using Systems = std::vector<std::pair<engine::ParticleSystem*, bool>>;
  // Under `parent` (if given) at scale 1 and anchored position (0, 0); active; every system
  // looping by its flag, stopped and started again so a repeated play restarts the burst.
  void PlaySystems(engine::Node* parent, const Systems& systems);
  virtual std::vector<engine::ParticleSystem*> AllSystems() const = 0;
};

class SingleVFXController : public VFXPlayer {
 public:
  engine::Ref<engine::ParticleSystem> ps;
  void Play(engine::Node* parent, bool loop);

 protected:
  std::vector<engine::ParticleSystem*> AllSystems() const override { return {ps.Get()}; }
};

class DoubleVFXController : public VFXPlayer {
 public:
  engine::Ref<engine::ParticleSystem> ps1, ps2;
  void Play(engine::Node* parent, bool loop1, bool loop2);

 protected:
  std::vector<engine::ParticleSystem*> AllSystems() const override { return {ps1.Get(), ps2.Get()}; }
};

class ListVFXController : public VFXPlayer {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> ps;
  void Play(engine::Node* parent, bool loop);

 protected:
  std::vector<engine::ParticleSystem*> AllSystems() const override;
};

}  // namespace CoreUI

class TripleVFXController : public CoreUI::VFXPlayer {
 public:
  engine::Ref<engine::ParticleSystem> ps1, ps2, ps3;
  void Play(engine::Node* parent, bool loop1, bool loop2, bool loop3);

 protected:
  std::vector<engine::ParticleSystem*> AllSystems() const override { return {ps1.Get(), ps2.Get(), ps3.Get()}; }
};
