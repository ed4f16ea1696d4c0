// The particle pool's frame pass: every live particle is aged, moved, turned into smoke or
// killed, and drawn as a sprite, a rotated sprite, a streak or a screen rectangle.
//
// Not here (waits for subsystem 6): the fire and smoke of the lights (which would spawn
// first), a drop's test against the level (a drop that touches nothing is drawn normally, as
// every drop is now), the infra-red colouring, and the three source bits by which a particle
// follows its owner object: every particle moves from its start.
#include <cmath>

#include "app/base/game_clock.h"
#include "app/draw/draw.h"
#include "app/draw/dynamic_vertex_buffer.h"
#include "app/draw/fog_vertex.h"
#include "app/math/angle.h"
#include "app/math/camera.h"
#include "app/math/transform.h"
#include "engine/background/background.h"
#include "engine/render/atmosphere.h"
#include "game/magic/particle_pool.h"
#include "platform/random/random.h"

namespace d3d = platform::d3d;

namespace {

float R() { return platform::random::RandUnit(); }

void Kill(PARTICLE_SLOT& p) {
  p = PARTICLE_SLOT{};
  --live_particles;
}

// The cell under a world particle, rounded, must lie on the grid and be treated this frame.
bool InTreatedCell(const BKG_GRID* g, const HOLVA_VEC3& pos) {
  const s32 x = static_cast<s32>(std::lround(pos.x * g->inv_tile_size_x));
  const s32 z = static_cast<s32>(std::lround(pos.z * g->inv_tile_size_z));
  if (x < 0 || z < 0 || x >= g->size_x || z >= g->size_z || x >= BKG_CELLS || z >= BKG_CELLS) return false;
  return g->cells[x][z].treat != 0;
}

// The end of a fire particle's life turns it into smoke three times in ten.
bool TurnToSmoke(PARTICLE_SLOT& p, s32 now) {
  if (!(p.special & PARTICLE_FIRE_TO_SMOKE) || R() <= 0.7f) return false;
  p.special &= ~PARTICLE_FIRE_TO_SMOKE;
  p.start = {p.start.x + p.velocity.x, p.start.y + p.velocity.y, p.start.z + p.velocity.z};
  p.duration += p.duration / 4 + p.duration / 8;
  p.created = now;
  p.texture = particle_textures.smoke;
  p.scale = {std::fabs(p.scale.x * 2.4f), std::fabs(p.scale.y * 2.4f), std::fabs(p.scale.z * 2.4f)};
  p.r = p.g = p.b = 0.45f;
  p.velocity = {p.velocity.x * 0.5f, p.velocity.y * 0.5f, p.velocity.z * 0.5f};
  p.size /= 3;
  return true;
}

// One grey subtractive puff where the particle was last drawn.
void LeaveSmokeTrail(const PARTICLE_SLOT& p, s32 now) {
  const s32 slot = ORV_PARTICLES_GetFreeSlot();
  if (slot < 0) return;
  PARTICLE_SLOT& c = particles[slot];
  c = p;
  c.special |= PARTICLE_SUBTRACTIVE;
  c.exist = 1;
  ++live_particles;
  c.on_top = 0;
  c.start = p.last_drawn;
  c.created = now;
  c.texture = particle_textures.grey_puff;
  c.scale = {std::fabs(p.scale.x * 4), std::fabs(p.scale.y * 4), std::fabs(p.scale.z * 4)};
  c.r = c.g = c.b = 1.0f;
  c.velocity = {p.velocity.x * 0.5f, p.velocity.y * 0.5f, p.velocity.z * 0.5f};
  c.size = p.size / 3;
}

void Blend(d3d::IDirect3DDevice7* device, const PARTICLE_SLOT& p) {
  if (p.special & PARTICLE_NO_BLEND) {
    HOLVA_SetAlphaBlendEnable(device, 0);
    return;
  }
  HOLVA_SetAlphaBlendEnable(device, 1);
  if (p.special & PARTICLE_SUBTRACTIVE)
    HOLVA_SetBlendFunc(device, d3d::D3DBLEND_ZERO, d3d::D3DBLEND_INVSRCCOLOR);
  else
    HOLVA_SetBlendFunc(device, d3d::D3DBLEND_ONE, d3d::D3DBLEND_ONE);
}

u32 Channel(float c, float a) { return static_cast<u32>(std::fmax(0.0f, c * a * 255.0f)) & 0xFF; }

// A tapered streak from the particle towards where it was last drawn, length spin.
void DrawStreak(d3d::IDirect3DDevice7* device, const PARTICLE_SLOT& p, const HOLVA_VEC3& pos) {
  HOLVA_VEC3 back{p.last_drawn.x - pos.x, p.last_drawn.y - pos.y, p.last_drawn.z - pos.z};
  const float length = HOLVA_Length(&back);
  if (length > 0) back = {back.x / length * p.spin, back.y / length * p.spin, back.z / length * p.spin};
  const HOLVA_VEC3 points[3] = {pos,
                                {pos.x + R() * 0.5f, pos.y + 0.8f, pos.z + R() * 0.5f},
                                {pos.x + back.x, pos.y + back.y, pos.z + back.z}};
  const u32 colours[3] = {0xFF000000u | (Channel(p.r, 1) << 16) | (Channel(p.g, 1) << 8) | Channel(p.b, 1), 0xFF666666u,
                          0xFF000000u};
  d3d::D3DTLVERTEX v[3];
  for (int i = 0; i < 3; ++i) {
    HOLVA_TransformVertex(&points[i], &v[i]);
    v[i].color = colours[i];
    v[i].specular = 0xFF000000u;
  }
  HOLVA_VertexFogAlpha(&v[0]);
  HOLVA_BindTexture(device, nullptr);
  HOLVA_DrawPrimitiveCounted(device, d3d::D3DPT_TRIANGLESTRIP, FVF_D3DTLVERTEX, v, 3, HOLVA_DRAW_THROUGH_VB);
}

// The sprite, rotated sprite or screen rectangle of a particle that reached its drawing.
void DrawOne(d3d::IDirect3DDevice7* device, const PARTICLE_SLOT& p, const HOLVA_VEC3& pos, float progress,
             s32 elapsed, s32 now, u32 colour) {
  const TEXTURE_ENTRY* texture = p.texture;
  if ((p.special & PARTICLE_FIRE_FRAMES) && texture && texture == particle_textures.fire_frames[0]) {
    s32 frame = static_cast<s32>(std::lround((p.last_frame - p.first_frame) * progress));
    frame = frame < p.first_frame ? p.first_frame : frame > p.last_frame ? p.last_frame : frame;
    if (frame >= 0 && frame < 24) texture = particle_textures.fire_frames[frame];
  }
  const float size = p.scale.x * progress + p.size;
  const float depth = p.on_top ? 0.0001f : 2.0f;
  const bool screen = p.kind & PARTICLE_SCREEN;
  auto draw = [&](u32 c) {
    if (p.special & PARTICLE_ROTATING) {
      if (screen) return;  // a rotating screen particle is never drawn
      const float angle = (p.special & PARTICLE_OWN_SPIN) ? static_cast<float>(elapsed + now) * p.spin
                                                          : static_cast<float>(now + 2 * elapsed) * 0.25f;
      HOLVA_DrawRotatedBillboard(device, &pos, size, texture, c, depth, HOLVA_AngleMod360(angle));
    } else if (screen) {
      HOLVA_DrawTexturedRect(device, pos.x, pos.y, size, p.scale.y * progress + p.size, pos.z, texture, c);
    } else {
      HOLVA_DrawBillboard(device, &pos, size, texture, c, depth);
    }
  };
  if (p.special & PARTICLE_DOUBLE_DRAW) {
    HOLVA_SetBlendFunc(device, d3d::D3DBLEND_ONE, d3d::D3DBLEND_ONE);
    draw(colour);
    HOLVA_SetBlendFunc(device, d3d::D3DBLEND_ZERO, d3d::D3DBLEND_INVSRCCOLOR);
    draw(0xFFFFFFFFu);
  } else {
    draw(colour);
  }
}

}  // namespace

void ORV_PARTICLES_UpdateAndDraw() {
  const BKG_GRID* g = active_background;
  if (!g || !g->tiles) return;
  if (live_particles == 0) return;
  d3d::IDirect3DDevice7* device = HOLVA_CurrentDevice();
  if (!device) return;
  const s32 now = static_cast<s32>(ORV_TIME_GetUInt());
  const bool running = !GameClock.held;
  const CAMERA_STATE* cam = active_camera;
  HOLVA_SetCullMode(device, d3d::D3DCULL_NONE);
  device->SetRenderState(d3d::D3DRENDERSTATE_FOGCOLOR, 0);
  s32 to_draw = live_particles;
  for (PARTICLE_SLOT& p : particles) {
    if (!p.exist) continue;
    const s32 elapsed = now - p.created;
    const s32 remaining = p.created + static_cast<s32>(p.duration) - now;
    if (elapsed < p.delay) continue;
    if (p.delay != 0) {
      p.created += p.delay;
      p.delay = 0;
      continue;  // re-timed this frame, moved and drawn from the next
    }
    const bool world = !(p.kind & PARTICLE_SCREEN);
    if (world && !InTreatedCell(g, p.start)) {
      Kill(p);
      continue;
    }
    s32 age = elapsed;
    if (remaining < 1) {
      if (!TurnToSmoke(p, now)) {
        Kill(p);
        continue;
      }
      age = 0;
    }
    if ((p.special & PARTICLE_SMOKE_TRAIL) && age > static_cast<s32>(p.duration - p.duration / 4)) {
      p.special &= ~PARTICLE_SMOKE_TRAIL;
      LeaveSmokeTrail(p, now);
    }
    const float t = static_cast<float>(age) * 0.01f;
    HOLVA_VEC3 pos{p.start.x + p.velocity.x * t, p.start.y + p.velocity.y * t, p.start.z + p.velocity.z * t};
    if (p.special & PARTICLE_GRAVITY) pos.y += 1.47f * t * t;
    device->SetRenderState(d3d::D3DRENDERSTATE_ZENABLE, (p.special & PARTICLE_NO_DEPTH_TEST) ? 0 : 1);
    const float progress = p.duration ? static_cast<float>(age) / static_cast<float>(p.duration) : 1.0f;
    float a;
    if (p.special & PARTICLE_FADE_IN_OUT) {
      const s32 half = static_cast<s32>(p.duration / 2);
      a = half <= 0 ? 0.0f
                    : age <= half ? static_cast<float>(age) / static_cast<float>(half)
                                  : 1.0f - static_cast<float>(age - half) / static_cast<float>(half);
    } else {
      a = 1.0f - progress;
    }
    float projected_depth = 0;
    if (world) {
      HOLVA_VEC3 q = pos;
      HOLVA_SCREEN_POINT s;
      HOLVA_TransformPointToCamera(&q, &s);
      if (s.rhw < 0 || 1.0f / s.rhw > cam->clip_depth * 0.5f) continue;  // not drawn, not counted
      projected_depth = s.sz;
      if (p.special & PARTICLE_STREAK) {
        Blend(device, p);
        DrawStreak(device, p, pos);
        if (running) p.last_drawn = pos;
        continue;
      }
    }
    if (world && (p.special & PARTICLE_NEAR_FADE) && projected_depth < 0.05f) a *= 20 * projected_depth;
    if (a > 0) {
      Blend(device, p);
      if (running) p.last_drawn = pos;
      if (p.special & PARTICLE_FLICKER) {
        const float d = (R() - 0.5f) * 0.2f;
        auto fits = [d](float c) { return c + d > 0 && c + d <= 1; };
        if (fits(p.r) && fits(p.g) && fits(p.b)) p.r += d, p.g += d, p.b += d;
      }
      const u32 colour = 0xFF000000u | (Channel(p.r, a) << 16) | (Channel(p.g, a) << 8) | Channel(p.b, a);
      DrawOne(device, p, pos, progress, age, now, colour);
    }
    if (--to_draw <= 0) break;
  }
  device->SetRenderState(d3d::D3DRENDERSTATE_FOGCOLOR, atmosphere_fog_word);
  device->SetRenderState(d3d::D3DRENDERSTATE_ZENABLE, 1);
}
