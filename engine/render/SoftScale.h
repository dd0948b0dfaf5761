#pragma once
// A copy drawn at another size than its source, nearest pixel, straight into 32-bit pixels:
// the software output's scaled copies that no resized copy serves (a size that changes every
// frame, as a picture growing in). SDL's scaled blend takes its generic per-pixel loop; this
// steps the source the way SDL's scaled blitters do (16.16 steps of src/dst from half a step
// in), decided by the destination pixel alone, so any clip draws the same pixels, and blends
// as SDL does: a straight copy with its generic loop's arithmetic, a mirrored one (which SDL
// first copies to a scratch picture) with its fast blend unless modulated (SoftBlit.h). The
// pixels are SDL's (SoftScaleTest).
#include "engine/render/SoftBlit.h"

namespace engine::soft {

// Draws `region` of `src` over the rectangle `to` of `dst`, within `clip`; mirrored inside
// `to` on request, blended or copied as is, modulated by `mod`.
void BlitScaled(const Pixels& dst, const Rect& clip, const Pixels& src, const Rect& region, const Rect& to, bool flipX,
                bool flipY, bool blend, Mod mod = {});

}  // namespace engine::soft
