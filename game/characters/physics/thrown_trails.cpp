// The glowing trails of thrown objects: segments of linked points taken from one pool of
// 2048 per trail, each list cut to its segment's limit, drawn as additive beams that narrow
// and fade from the newest point back.
#include <algorithm>

#include "app/base/game_clock.h"
#include "app/draw/draw.h"
#include "game/characters/physics/thrown_objects.h"
#include "game/magic/spell_beams.h"
#include "platform/random/random.h"

using platform::d3d::IDirect3DDevice7;

namespace {

float R() { return platform::random::RandUnit(); }

// The list from `from` on is freed, point by point.
void FreeFrom(PROJECTILE_TRAIL* trail, s32 from) {
  // The range test also ends the walk at -1, so an empty list or a last point's next may be passed
  // in.
  while (from >= 0 && from < TRAIL_POINTS) {
    PROJECTILE_TRAIL_POINT& p = trail->points[from];
    // Read before the reset below, which wipes the link the walk still needs.
    const s32 next = p.next;
    p.used = 0, p.next = -1;
    from = next;
  }
}

// A channel in 16.16 fixed point on the 0..255 scale, truncated to 8 bits.
u32 Channel(s32 fixed) { return static_cast<u32>(std::clamp(fixed >> 16, 0, 255)); }
// Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7; the top byte stays 0.
u32 Pack(const s32 c[3]) { return (Channel(c[0]) << 16) | (Channel(c[1]) << 8) | Channel(c[2]); }

}  // namespace

void ORV_PROJECTILE_TrailBuild(s32 slot, s32 lifetime) {
  if (slot < 0 || slot >= MAX_PROJECTILES) return;
  PROJECTILE_SLOT& s = projectiles[slot];
  if (!s.trail) s.trail = new PROJECTILE_TRAIL;
  PROJECTILE_TRAIL* t = s.trail;
  t->exists = 1;
  t->slot = slot;
  t->lifetime = lifetime;
  t->spare = 0;
  // The old segments are dropped next, so their points must return to the pool here; a used point
  // on no list could not be found again to free it.
  for (PROJECTILE_TRAIL_POINT& p : t->points) p = PROJECTILE_TRAIL_POINT{};
  t->segment_count = 0;
  // Three separate draws: 0.5 in each would give width 3, a limit of 12 points and a grey of 0.15.
  const float width = 2 + 2 * R();
  const s32 limit = 8 + static_cast<s32>(8 * R());
  const float x = 0.1f + 0.1f * R();
  const float start[3] = {x, x, x}, end[3] = {0, 0, 0};
  ORV_PROJECTILE_TrailAddSegment(t, 0, width, limit, start, end);
}

void ORV_PROJECTILE_TrailAddSegment(PROJECTILE_TRAIL* trail, s32 spare, float width, s32 point_limit,
                                    const float start_rgb[3], const float end_rgb[3]) {
  if (!trail || trail->segment_count < 0 || trail->segment_count >= TRAIL_SEGMENTS) return;
  PROJECTILE_TRAIL_SEGMENT& g = trail->segments[trail->segment_count++];
  g.head = -1;
  g.spare = spare;
  g.width = width;
  g.point_limit = point_limit;
  for (int k = 0; k < 3; ++k) g.start_rgb[k] = start_rgb[k], g.end_rgb[k] = end_rgb[k];
}

void ORV_PROJECTILE_TrailAddPoint(PROJECTILE_TRAIL* trail, s32 segment, s32 point_limit) {
  if (!trail || segment < 0 || segment >= trail->segment_count) return;
  s32 free_point = -1;
  for (s32 i = TRAIL_POINTS - 1; i >= 0; --i)
    if (!trail->points[i].used) {
      free_point = i;
      break;
    }
  // The new point is taken before the list is cut, so an exhausted pool leaves the list unchanged,
  // even one already at its limit.
  if (free_point < 0) return;
  PROJECTILE_TRAIL_SEGMENT& g = trail->segments[segment];
  PROJECTILE_TRAIL_POINT& p = trail->points[free_point];
  const s32 owner = std::clamp(trail->slot, 0, MAX_PROJECTILES - 1);
  const HOLVA_VEC3& at = projectiles[owner].position;
  p.used = 1, p.x = at.x, p.y = at.y, p.z = at.z;
  p.next = g.head;
  g.head = free_point;
  // Cut the list after its limit.
  if (point_limit <= 0) {
    FreeFrom(trail, g.head);
    g.head = -1;
    return;
  }
  s32 last = g.head;
  // With a limit of 3 and four points listed, last steps twice to the third point and the fourth
  // is freed.
  for (s32 n = 1; n < point_limit && trail->points[last].next >= 0; ++n) last = trail->points[last].next;
  FreeFrom(trail, trail->points[last].next);
  // FreeFrom resets the freed points, not the link leading to them; left in place, it would run
  // into points that another segment may take.
  trail->points[last].next = -1;
}

void ORV_PROJECTILE_TrailUpdate(PROJECTILE_TRAIL* trail) {
  // Points are added per call, not per millisecond, so calls under a held clock would push the
  // older positions out of the list.
  if (!trail || GameClock.held) return;
  for (s32 s = 0; s < trail->segment_count; ++s) ORV_PROJECTILE_TrailAddPoint(trail, s, trail->segments[s].point_limit);
}

s32 ORV_PROJECTILE_TrailLength(const PROJECTILE_TRAIL* trail, s32 segment) {
  if (!trail || segment < 0 || segment >= trail->segment_count) return 0;
  s32 n = 0;
  // The bound on n ends the count even if the links form a loop.
  for (s32 i = trail->segments[segment].head; i >= 0 && n <= TRAIL_POINTS; i = trail->points[i].next) ++n;
  return n;
}

void ORV_PROJECTILE_TrailDrawSegment(const PROJECTILE_TRAIL* trail, s32 segment, IDirect3DDevice7* device) {
  if (!trail || segment < 0 || segment >= trail->segment_count) return;
  const PROJECTILE_TRAIL_SEGMENT& g = trail->segments[segment];
  const s32 limit = std::max(g.point_limit, 1);
  float half_width = g.width;
  // Dividing by limit + 1 keeps the width above zero: width 3 with limit 11 loses 0.25 a link, and
  // the tenth and last link is drawn at 0.75.
  const float shrink = g.width / static_cast<float>(limit + 1);
  s32 colour[3], step[3];
  for (int k = 0; k < 3; ++k) {
    colour[k] = static_cast<s32>(g.start_rgb[k] * 255.0f * 65536.0f);
    // Steps follow the limit, not the current length, so a list still growing ends before its fade
    // is complete.
    step[k] = static_cast<s32>((g.end_rgb[k] - g.start_rgb[k]) * 255.0f * 65536.0f / static_cast<float>(limit));
  }
  s32 links = 0;
  for (s32 i = g.head; i >= 0 && links < TRAIL_POINTS; ++links) {
    const PROJECTILE_TRAIL_POINT& a = trail->points[i];
    if (a.next < 0) break;
    const PROJECTILE_TRAIL_POINT& b = trail->points[a.next];
    // Packed before the step, so each beam starts in the colour the previous one ended with and no
    // seam shows.
    const u32 first = Pack(colour);
    for (int k = 0; k < 3; ++k) colour[k] += step[k];
    ORV_SPELLFX_DrawBeamGradient(device, a.x, a.y, a.z, b.x, b.y, b.z, half_width, first, Pack(colour));
    half_width -= shrink;
    i = a.next;
  }
}

void ORV_PROJECTILE_TrailDraw(const PROJECTILE_TRAIL* trail, IDirect3DDevice7* device) {
  if (!trail || !device) return;
  using namespace platform::d3d;
  HOLVA_SetCullMode(device, D3DCULL_NONE);
  HOLVA_SetAlphaBlendEnable(device, 1);
  // Source and target are summed, so a colour fading to black fades to nothing.
  HOLVA_SetBlendFunc(device, D3DBLEND_ONE, D3DBLEND_ONE);
  HOLVA_BindTexture(device, nullptr);
  for (s32 s = 0; s < trail->segment_count; ++s) ORV_PROJECTILE_TrailDrawSegment(trail, s, device);
  // Only the blending is put back; the cull mode and the empty texture stage stay as set above for
  // whatever draws next.
  HOLVA_SetAlphaBlendEnable(device, 0);
  HOLVA_SetBlendFunc(device, D3DBLEND_ONE, D3DBLEND_ZERO);
}
