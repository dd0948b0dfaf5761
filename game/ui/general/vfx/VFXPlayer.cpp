/*
 * Restarts particle systems under a chosen parent: each Play pairs its systems with loop flags and
 * hands them to PlaySystems, while Stop asks AllSystems for the same set.
 */
#include "game/ui/general/vfx/VFXPlayer.h"

namespace CoreUI {

void VFXPlayer::PlaySystems(engine::Node* parent, const Systems& systems) {
  engine::Node& n = node();
  if (parent) {
    n.SetParent(parent, false);
    n.SetLocalScale(engine::Vec3{1, 1, 1});
    n.SetAnchoredPosition({0, 0});
  }
  // Flags are set before activation, so a system that starts along with its node already loops
  // correctly.
  for (auto& [system, loop] : systems)
    if (system) system->looping = loop;
  n.SetActive(true);
  for (auto& [system, loop] : systems) {
    if (!system) continue;
    system->Stop();
    system->Play();
  }
}

// Reaches just what AllSystems returns, so a system added to Play must be added there too.
void VFXPlayer::Stop() {
  for (auto* system : AllSystems())
    if (system) system->Stop();
  node().SetActive(false);
}

void SingleVFXController::Play(engine::Node* parent, bool loop) { PlaySystems(parent, {{ps.Get(), loop}}); }

void DoubleVFXController::Play(engine::Node* parent, bool loop1, bool loop2) {
  PlaySystems(parent, {{ps1.Get(), loop1}, {ps2.Get(), loop2}});
}

void ListVFXController::Play(engine::Node* parent, bool loop) {
  Systems systems;
  for (auto& p : ps) systems.emplace_back(p.Get(), loop);
  PlaySystems(parent, systems);
}

// Empty entries stay in the list as null; Stop skips them.
std::vector<engine::ParticleSystem*> ListVFXController::AllSystems() const {
  std::vector<engine::ParticleSystem*> out;
  for (auto& p : ps) out.push_back(p.Get());
  return out;
}

}  // namespace CoreUI

void TripleVFXController::Play(engine::Node* parent, bool loop1, bool loop2, bool loop3) {
  PlaySystems(parent, {{ps1.Get(), loop1}, {ps2.Get(), loop2}, {ps3.Get(), loop3}});
}
