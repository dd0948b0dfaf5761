#pragma once
// The battle screens' bursts: the flash where the VS emblem or the letters land, and the
// three-part burst (sparkles, hearts, stars) where a plate lands.
class TripleVFXController;

namespace engine {
class Node;
class ParticleSystem;
}

namespace CoreUI {

class DoubleVFXController;
class ListVFXController;
class SingleVFXController;

SingleVFXController* BuildBattleFlash(engine::Node* parent, const char* name);
TripleVFXController* BuildLandingBurst(engine::Node* parent, const char* name);
// Sparkles and stars bursting out where the scores appear.
DoubleVFXController* BuildEmergeBurst(engine::Node* parent, const char* name);
// Reaction icons drifting down the whole screen while the judges score.
ListVFXController* BuildEmojiShower(engine::Node* parent, const char* name);
// A judge's glowing trail: sparkles left behind in world space as the node moves.
engine::ParticleSystem* AddGradingTrail(engine::Node* node);

}  // namespace CoreUI
