#pragma once
// Plays animations on numbered tracks over a skeleton. Each track holds one current animation
// (plus a queue); higher tracks apply over lower ones. Switching crossfades from the pose on
// screen at the moment of the switch over the mix duration. Time comes from the caller
// (Update(dt) with the game clock), so it stops with the game's time scale.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton;

struct TrackEntry {
  const Animation* animation = nullptr;
  int track = 0;
  bool loop = false;
  float time = 0;       // seconds played (keeps growing past the end of a one-shot, which holds)
  float timeScale = 1;  // this entry's own speed
  float mixDuration = 0;
  float mixTime = 0;
  // A one-shot that reached its end (it keeps showing its last frame).
  bool complete = false;

  const std::string& name() const { return animation->name; }
  float MixAlpha() const { return mixDuration > 0 ? std::min(1.0f, mixTime / mixDuration) : 1.0f; }

 private:
  friend class AnimationState;
  unsigned serial = 0;
};

class AnimationState {
 public:
  using CompleteListener = std::function<void(int track, const std::string& animation)>;
  static constexpr float kDefaultMix = 0.15f;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Plays `name` on `track` from its start, replacing what the track plays (and its queue).
  // Unknown names are logged and change nothing (null). The entry stays valid until the track
  // moves on to another entry or is cleared.
  TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
  TrackEntry* SetAnimation(int track, const Animation* animation, bool loop);
  // Queues `name` to start when the track's current entry next completes (the end of a one-shot,
  // the end of the loop in progress); on an empty track it starts at once.
  TrackEntry* AddAnimation(int track, std::string_view name, bool loop);
  // Stops the track (and its queue); the skeleton keeps its last pose.
  void ClearTrack(int track);
  void ClearTracks();
  const TrackEntry* Current(int track) const;
  int TrackCount() const { return static_cast<int>(tracks_.size()); }

  // Crossfade length for every switch, unless a pair has its own.
  void SetDefaultMix(float seconds) { defaultMix_ = std::max(0.0f, seconds); }
  float DefaultMix() const { return defaultMix_; }
  void SetMix(std::string_view from, std::string_view to, float seconds);
  float MixFor(const Animation* from, const Animation* to) const;

  float timeScale = 1;

  // Completion: at the end of every loop of a looping entry (once per loop, even when one update
  // crosses several) and once when a one-shot reaches its end. Listeners run at the end of
  // Update(), after every track has advanced; they may set animations freely. An entry replaced by
  // a listener reports nothing further.
  int AddCompleteListener(CompleteListener listener);
  void RemoveCompleteListener(int id);

  // Advances every track by dt seconds (scaled by timeScale and each entry's own).
  void Update(float dt);
  // Poses `skeleton` from the tracks: keyed properties are set from setup plus the timelines;
  // everything an animation does not key is left as it is. Call UpdateWorldTransform() after.
  // The draw order is stepped, not blended: the highest track whose animation keys it (or that is
  // mixing from or to one that does) sets it whole; during a mix the order on screen at the switch
  // holds until the mix is half done. When no track keys it, it is left as it is.
  void Apply(Skeleton& skeleton);

 private:
  struct Property {
    Timeline::Kind kind;
    int target;
    float v[4];
    int name;
  };
  struct Track {
    std::unique_ptr<TrackEntry> current;
    std::deque<std::pair<const Animation*, bool>> queue;
    // The pose the current entry crossfades from, captured at the first Apply after a switch.
    std::vector<Property> from;
    std::vector<Property> pending;  // properties to capture (values not read yet)
    bool capture = false;
    // The draw order on screen at a switch from or to an animation that keys it: it holds for the
    // first half of the mix, then the incoming animation's order (or the setup order) takes over.
    std::vector<int> fromOrder;
    bool hasFromOrder = false;
    bool captureOrder = false;
  };
  struct Event {
    int track;
    unsigned serial;
    const Animation* animation;
  };
  Track& TrackAt(int track);
  TrackEntry* Start(int track, const Animation* animation, bool loop, float startTime);
  void Advance(int trackIndex, float dt);
  void Capture(Track& t, const Skeleton& skeleton);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  std::vector<Event> events_, dispatch_;
  std::vector<unsigned> retired_;  // entries replaced or cleared while listeners run
  std::vector<std::pair<int, CompleteListener>> listeners_, addedListeners_;
  std::vector<int> removedListeners_;
  std::vector<uint8_t> marks_;
  struct Mix {
    const Animation* from;
    const Animation* to;
    float seconds;
  };
  std::vector<Mix> mixes_;
  float defaultMix_ = kDefaultMix;
  unsigned nextSerial_ = 1;
  int nextListener_ = 1;
  int dispatching_ = 0;
};

}  // namespace engine
