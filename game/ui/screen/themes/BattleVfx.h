#pragma once
// The battle screens' bursts: the flash where the VS emblem or the letters land, and the
// three-part burst (sparkles, hearts, stars) where a plate lands.
class TripleVFXController;

namespace engine {
class Node;
}

namespace CoreUI {

class SingleVFXController;

SingleVFXController* BuildBattleFlash(engine::Node* parent, const char* name);
TripleVFXController* BuildLandingBurst(engine::Node* parent, const char* name);

}  // namespace CoreUI
