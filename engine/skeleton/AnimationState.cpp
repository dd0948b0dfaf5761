/*
 * Plays animations on tracks and crossfades between them. Starting an entry only notes which
 * properties the outgoing one leaves behind; the next Apply reads their values from the skeleton
 * and then blends the tracks in ascending order. Update moves time, starts queued entries and
 * collects completion events, and calls listeners once every track has advanced. Serial numbers
 * let it drop events of entries that a listener has replaced.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/skeleton/AnimationApply.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) data_ = std::make_shared<SkeletonData>();
}

// Growing the vector can move the tracks, so a Track reference taken earlier may dangle; the
// entries live behind unique_ptr and keep their addresses. The caller must rule out a negative
// track.
AnimationState::Track& AnimationState::TrackAt(int track) {
  if (track >= static_cast<int>(tracks_.size())) tracks_.resize(static_cast<size_t>(track) + 1);
  return tracks_[static_cast<size_t>(track)];
}

const TrackEntry* AnimationState::Current(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[static_cast<size_t>(track)].current.get();
}

// A mix applies in one direction: setting a to b leaves b to a as it was.
void AnimationState::SetMix(std::string_view from, std::string_view to, float seconds) {
  const Animation* a = data_->FindAnimation(from);
  const Animation* b = data_->FindAnimation(to);
  if (!a || !b) {
    log::Warn("skeleton {}: mix {} -> {} names an unknown animation", data_->source, from, to);
    return;
  }
  for (Mix& m : mixes_)
    if (m.from == a && m.to == b) {
      m.seconds = std::max(0.0f, seconds);
      return;
    }
  mixes_.push_back({a, b, std::max(0.0f, seconds)});
}

float AnimationState::MixFor(const Animation* from, const Animation* to) const {
  for (const Mix& m : mixes_)
    if (m.from == from && m.to == to) return m.seconds;
  return defaultMix_;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  const Animation* a = data_->FindAnimation(name);
  if (!a) {
    log::Warn("skeleton {}: no animation '{}' to play on track {}", data_->source, name, track);
    return nullptr;
  }
  return SetAnimation(track, a, loop);
}

TrackEntry* AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
  if (!animation || track < 0) return nullptr;
  TrackAt(track).queue.clear();
  return Start(track, animation, loop, 0);
}

// Null is also the result of successful queueing; an entry comes back only when the track was
// empty and it started at once.
TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop) {
  const Animation* a = data_->FindAnimation(name);
  if (!a) {
    log::Warn("skeleton {}: no animation '{}' to queue on track {}", data_->source, name, track);
    return nullptr;
  }
  if (track < 0) return nullptr;
  Track& t = TrackAt(track);
  if (!t.current) return Start(track, a, loop, 0);
  t.queue.emplace_back(a, loop);
  return nullptr;
}

TrackEntry* AnimationState::Start(int track, const Animation* animation, bool loop, float startTime) {
  Track& t = TrackAt(track);
  float mix = 0;
  if (t.current) {
    // Crossfade from what the track shows now: every property the outgoing entry keys, plus those
    // still fading from an earlier switch. Values are read at the next Apply, from the skeleton.
    const Animation* out = t.current->animation;
    mix = MixFor(out, animation);
    const int bones = static_cast<int>(data_->bones.size()), slots = static_cast<int>(data_->slots.size());
    // One byte per bone, then one per slot: with 3 bones, slot 1 uses index 4. fresh accepts each
    // property once, so one found in several lists is captured a single time.
    marks_.assign(static_cast<size_t>(bones + slots), 0);
    auto fresh = [&](Timeline::Kind k, int target) {
      const bool bone = k <= Timeline::Kind::Scale;
      if (target < 0 || target >= (bone ? bones : slots)) return false;
      uint8_t& m = marks_[static_cast<size_t>(bone ? target : bones + target)];
      if (m & anim::KeyBit(k)) return false;
      m |= anim::KeyBit(k);
      return true;
    };
    std::vector<Property> props;
    props.reserve(t.pending.size() + t.from.size() + out->timelines.size());
    // Not captured yet (two switches before an Apply): those still need reading.
    if (t.capture)
      for (const Property& p : t.pending)
        if (fresh(p.kind, p.target)) props.push_back(p);
    for (const Property& p : t.from)
      if (fresh(p.kind, p.target)) props.push_back(p);
    for (const Timeline& tl : out->timelines)
      if (fresh(tl.kind, tl.target)) props.push_back({tl.kind, tl.target, {0, 0, 0, 0}, skel::kNoName});
    // Earlier captured values are dropped because the next Apply reads them anew from the
    // skeleton, so a fade cut short continues from where it stood.
    t.pending.swap(props);
    t.from.clear();
    t.capture = true;
    // Stays set across several switches before an Apply, and covers an order still held from an
    // earlier mix.
    t.captureOrder = t.captureOrder || t.hasFromOrder || !out->drawOrder.empty() || !animation->drawOrder.empty();
    t.hasFromOrder = false;
    // Only a switch made during dispatch retires the entry. When Advance starts a queued entry
    // outside dispatch, the finished one's completion must still be reported.
    if (dispatching_) retired_.push_back(t.current->serial);
  }
  auto e = std::make_unique<TrackEntry>();
  e->animation = animation;
  e->track = track;
  e->loop = loop;
  e->time = startTime;
  e->mixDuration = mix;
  e->mixTime = startTime;
  e->serial = nextSerial_++;
  t.current = std::move(e);
  return t.current.get();
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
  Track& t = tracks_[static_cast<size_t>(track)];
  if (t.current && dispatching_) retired_.push_back(t.current->serial);
  t.current.reset();
  t.queue.clear();
  t.from.clear();
  t.pending.clear();
  t.capture = false;
  t.hasFromOrder = false;
  t.captureOrder = false;
}

void AnimationState::ClearTracks() {
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
}

int AnimationState::AddCompleteListener(CompleteListener listener) {
  const int id = nextListener_++;
  // While listeners run, new ones wait aside so the list never moves under a running call.
  (dispatching_ ? addedListeners_ : listeners_).emplace_back(id, std::move(listener));
  return id;
}

void AnimationState::RemoveCompleteListener(int id) {
  auto same = [id](const auto& l) { return l.first == id; };
  addedListeners_.erase(std::remove_if(addedListeners_.begin(), addedListeners_.end(), same), addedListeners_.end());
  // A running listener may remove itself: its closure must live until it returns.
  if (dispatching_) removedListeners_.push_back(id);
  else listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), same), listeners_.end());
}

void AnimationState::Advance(int trackIndex, float delta) {
  // A queued entry can start (and even finish) inside one long step, so this walks entries.
  for (int guard = 0; guard < 64; ++guard) {
    Track& t = tracks_[static_cast<size_t>(trackIndex)];
    TrackEntry* e = t.current.get();
    if (!e) return;
    const float d = delta * e->timeScale;
    const float before = e->time;
    e->time += d;
    e->mixTime += d;
    const float dur = e->animation->duration;
    float leftover = -1;  // entry seconds past its completion, when a queued entry takes over
    if (e->loop && dur > 0) {
      // With a 2 s loop, going from 1.5 to 4.5 crosses two ends and reports two completions. If
      // something is queued, only the first is reported and the 2.5 s after it go to the next
      // entry. Backward motion counts as no crossing.
      const double loopsBefore = std::floor(static_cast<double>(before) / dur);
      const double loopsAfter = std::floor(static_cast<double>(e->time) / dur);
      const int crossed = static_cast<int>(std::max(0.0, loopsAfter - loopsBefore));
      const int report = t.queue.empty() ? crossed : std::min(crossed, 1);
      for (int i = 0; i < report; ++i) events_.push_back({trackIndex, e->serial, e->animation});
      if (crossed > 0 && !t.queue.empty())
        leftover = std::max(0.0f, e->time - static_cast<float>((loopsBefore + 1) * dur));
    } else if (!e->complete && e->time >= dur) {
      // A one-shot (or a zero-length loop, which completes once) reaches its end and holds it.
      e->complete = true;
      events_.push_back({trackIndex, e->serial, e->animation});
      if (!t.queue.empty()) leftover = e->time - dur;
    }
    if (leftover < 0) return;
    // Start destroys e and pop_front destroys the pair, so the scale and the queued values are
    // copied first.
    const float scale = e->timeScale;
    auto [next, loop] = t.queue.front();
    t.queue.pop_front();
    Start(trackIndex, next, loop, 0);
    // Converts entry seconds back to track seconds: 2.5 left over at speed 2 is 1.25, which the
    // next entry scales by its own speed.
    delta = scale > 0 ? leftover / scale : 0;
  }
}

void AnimationState::Update(float dt) {
  const float delta = dt * timeScale;
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) Advance(i, delta);
  // An Update called from a listener stops here; its events stay in events_ for a later Update.
  if (events_.empty() || dispatching_) return;
  dispatch_.swap(events_);
  ++dispatching_;
  auto removed = [this](int id) {
    return std::find(removedListeners_.begin(), removedListeners_.end(), id) != removedListeners_.end();
  };
  for (const Event& ev : dispatch_) {
    // Checked once per event: if a listener replaces the entry, the remaining listeners still hear
    // this event, but later events of that entry are skipped.
    if (std::find(retired_.begin(), retired_.end(), ev.serial) != retired_.end()) continue;
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (!removed(listeners_[i].first)) listeners_[i].second(ev.track, ev.animation->name);
  }
  --dispatching_;
  dispatch_.clear();
  retired_.clear();
  // No closure is running any more, so removals and additions can now touch the list.
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return removed(l.first); }),
                   listeners_.end());
  removedListeners_.clear();
  for (auto& l : addedListeners_) listeners_.push_back(std::move(l));
  addedListeners_.clear();
}

void AnimationState::Capture(Track& t, const Skeleton& sk) {
  const int bones = static_cast<int>(sk.bones().size()), slots = static_cast<int>(sk.slots().size());
  t.from.clear();
  for (Property p : t.pending) {
    // Start checked targets against data_; this checks them against the skeleton in hand, because
    // ReadProperty does not.
    if (p.target < 0 || p.target >= (p.kind <= Timeline::Kind::Scale ? bones : slots)) continue;
    anim::ReadProperty(sk, p.kind, p.target, p.v, &p.name);
    t.from.push_back(p);
  }
  t.pending.clear();
  t.capture = false;
}

void AnimationState::Apply(Skeleton& sk) {
  for (Track& t : tracks_) {
    // All tracks capture before any property is reset, or they would read setup values instead of
    // the pose on screen.
    if (t.capture) Capture(t, sk);
    if (t.captureOrder) {
      t.fromOrder = sk.drawOrder();
      t.hasFromOrder = true;
      t.captureOrder = false;
    }
  }
  // Keyed properties restart from the setup pose every frame, so each track blends from a known
  // base (setup, or what lower tracks made of it) and nothing drifts.
  for (Track& t : tracks_) {
    if (t.current)
      for (const Timeline& tl : t.current->animation->timelines) anim::ResetProperty(sk, tl.kind, tl.target);
    // Properties left over from the outgoing entry need a base to fade to as well. All resets come
    // before the first track is applied; otherwise a higher track would wipe what a lower one
    // wrote.
    for (const Property& p : t.from) anim::ResetProperty(sk, p.kind, p.target);
  }
  for (Track& t : tracks_) {
    TrackEntry* e = t.current.get();
    if (!e) continue;
    const Animation& a = *e->animation;
    const bool mixing = !t.from.empty();
    const float m = mixing ? e->MixAlpha() : 1.0f;
    for (const Property& p : t.from) {
      if (anim::Keys(a, p.kind, p.target)) {
        // The incoming timeline blends from the captured value below.
        anim::BlendProperty(sk, p.kind, p.target, p.v, p.name, 1);
      } else if (p.kind == Timeline::Kind::Attachment) {
        // An attachment the incoming animation does not key stays until the fade ends, then the
        // base one shows.
        if (m < 1) anim::BlendProperty(sk, p.kind, p.target, p.v, p.name, 1);
      } else {
        // Fades from the captured value back to the base.
        float base[4] = {0, 0, 0, 0};
        int baseName = skel::kNoName;
        // For a base rotation of 0, a captured 40 and m = 0.25, the property is set to 40 and then
        // moved a quarter of the way to 0, giving 30.
        anim::ReadProperty(sk, p.kind, p.target, base, &baseName);
        anim::BlendProperty(sk, p.kind, p.target, p.v, p.name, 1);
        anim::BlendProperty(sk, p.kind, p.target, base, baseName, m);
      }
    }
    const float time = a.LocalTime(e->time, e->loop);
    // A property the outgoing entry did not key fades in from the base; one it did key fades from
    // the captured value written above.
    for (const Timeline& tl : a.timelines) anim::ApplyTimeline(sk, tl, time, m);
    // At m = 1 the leftovers have just been brought to the base, so this track can let go of them.
    if (mixing && m >= 1) t.from.clear();
    if (t.hasFromOrder || !a.drawOrder.empty()) {
      // Uses MixAlpha rather than m, because m is 1 when no properties were captured, as after an
      // animation that keys only the draw order. With a 0.15 s mix the old order holds for 0.075
      // s.
      if (t.hasFromOrder && e->MixAlpha() < 0.5f) {
        if (t.fromOrder.size() == sk.drawOrder().size()) sk.drawOrder() = t.fromOrder;
      } else {
        t.hasFromOrder = false;
        // If the incoming animation has no order keys, Sample gives null and the setup order is
        // written this once; later frames skip the block.
        DrawOrderTimeline::Write(a.drawOrder.Sample(time), sk.drawOrder());
      }
    }
  }
}

}  // namespace engine
