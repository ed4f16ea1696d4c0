// Processor-side lighting of object vertices from the nearest lights, and the colour effects
// of interactive objects (tints, dissolve, highlight, special vision).
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "engine/drawing/object_internal.h"
#include "engine/drawing/scene_objects.h"
#include "engine/background/background.h"
#include "engine/lights/lights.h"

namespace {
// Lights object vertices on the processor and holds the switches and effect state that the drawing
// code shares. A lighting pass gathers the nearest lights around a reference point, starts each
// vertex from the ambient term, adds every light's weighted colour and packs the sum into the
// vertex. The world positions in vertexlist3 must be up to date before that, because distances are
// measured from them. Face lighting gathers nothing itself and reads the light list as the last
// gathering left it. Objects that finish dissolving are queued, and destroyed once the outermost
// draw scope closes.
OBJECT_DRAW_HOOKS g_hooks;
}  // namespace

OBJECT_DRAW_HOOKS& HOLVA_ObjectDrawHooks() { return g_hooks; }

bool holva_lighting_frame = true;
bool holva_full_bright = false;
bool holva_normal_lighting = true;
bool holva_first_person_body = false;
bool holva_show_hidden_faces = false;
bool holva_draw_everything = false;
bool holva_big_head = false;
bool holva_objects_zbuffer = true;
float holva_highlight_value = 0;
float holva_handed_invisibility = 0;
bool holva_drawing_linked = false;
u32 holva_drawn_objects = 0, holva_drawn_animated = 0;
// Starts inside out, so the first point taken in by min and max sets both ends.
float holva_draw_rect[4] = {32000, 32000, -32000, -32000};
const HOLVA_MATRIX* holva_draw_matrix = nullptr;
const HOLVA_QUAT* holva_draw_quat = nullptr;
u32 holva_effect_mode = 0;
float holva_effect_rgb[3] = {0, 0, 0};

namespace objdraw {

bool SpecialVision() { return HOLVA_LightHooks().special_vision(); }

// Replaces the shared list as a whole, so lighting that runs later sees only the lights gathered
// for the last reference point.
void GatherLights(const HOLVA_VEC3& p) {
  NearLights_Reset();
  for (s32 i = 0; i < selected_lights.count && i < LIGHT_LIST_MAX; ++i)
    if (LIGHT_RECORD* l = selected_lights.light[i]) HOLVA_InsertNearLight(l, HOLVA_FastDistance(&p, &l->pos));
  for (s32 i = 0; i < active_lights.count && i < LIGHT_LIST_MAX; ++i) {
    LIGHT_RECORD* l = active_lights.light[i];
    // Drops a dynamic light only when its fall_end is below -500; at -500 it still enters the
    // list.
    if (l && l->fall_end + 500 >= 0) HOLVA_InsertNearLight(l, HOLVA_FastDistance(&p, &l->pos));
  }
}

void Ambient(const DRAW_IO_STATE* s, float out[3]) {
  if (s && (s->flags & (DRAW_IO_ITEM | DRAW_IO_CHARACTER))) {
    out[0] = out[1] = out[2] = 35;
  } else if (active_background) {
    // Scaled by 255 to match the lights' rgb255 terms: a minimum of 0.2 becomes 51.
    out[0] = active_background->min_light_r * 255;
    out[1] = active_background->min_light_g * 255;
    out[2] = active_background->min_light_b * 255;
  } else {
    out[0] = out[1] = out[2] = 0;
  }
}

namespace {
std::vector<IO_RECORD*> pending_destroy;
// Counts the nested draws, so that only the outermost one resets and flushes the destruction
// state.
s32 draw_depth = 0;
// Keyed by mesh address; an entry stays until HOLVA_ForgetObjectColours erases it.
std::unordered_map<const HV3DOBJ*, std::vector<u32>> face_caches;
}  // namespace

void QueueDestroy(IO_RECORD* io) {
  holva_last_destroyed_object = io;
  // An object may be queued more than once before the flush; keeping one entry makes the destroy
  // hook run once for it.
  if (std::find(pending_destroy.begin(), pending_destroy.end(), io) == pending_destroy.end())
    pending_destroy.push_back(io);
}

// The old depth is compared before it is raised, so only a scope opened at depth 0 counts as
// outermost.
DRAW_SCOPE::DRAW_SCOPE() : outermost(draw_depth++ == 0) {
  if (outermost) holva_last_destroyed_object = nullptr;
}
// Being in the destructor, the flush also happens when the draw returns early.
DRAW_SCOPE::~DRAW_SCOPE() {
  if (--draw_depth == 0) HOLVA_FinishDissolveDestroy();
}

u32* FaceCache(const HV3DOBJ* mesh) {
  std::vector<u32>& c = face_caches[mesh];
  // Three colours per face, so 10 faces need 30 entries. When the face count has changed, the
  // whole cache restarts as opaque white, which is also what a mesh shows until its first lighting
  // frame.
  if (c.size() != mesh->facelist.size() * 3) c.assign(mesh->facelist.size() * 3, 0xFFFFFFFFu);
  return c.data();
}

}  // namespace objdraw

using namespace objdraw;

// Pointers obtained from FaceCache for this mesh are invalid afterwards.
void HOLVA_ForgetObjectColours(const HV3DOBJ* mesh) { face_caches.erase(mesh); }

void HOLVA_FinishDissolveDestroy() {
  std::vector<IO_RECORD*> done;
  // The queue is emptied before any hook runs, so an object queued during a hook goes to a fresh
  // list and cannot disturb this loop.
  done.swap(pending_destroy);
  for (IO_RECORD* io : done) {
    HOLVA_ObjectDrawHooks().destroy(io);
    holva_last_destroyed_object = io;
  }
}

// Leaves rgb untouched when it answers false. The tints are written in the order green, red, blue,
// and a later one replaces an earlier one, so a fixed object with both a visible trap and a
// visible secret shows blue.
bool HOLVA_ObjectTint(const DRAW_IO_STATE& s, float rgb[3]) {
  float g = 0, r = 0, b = 0;
  if (s.flags & DRAW_IO_CHARACTER) {
    if (s.poison > 0) g = std::min(1.0f, s.poison * 0.05f);
  } else if (s.flags & DRAW_IO_ITEM) {
    if (s.poisonous > 0 && s.poisonous_count != 0) g = std::min(1.0f, s.poisonous * 0.05f);
  } else if (s.flags & DRAW_IO_FIXED) {
    if (s.trap >= 0) {
      // The fraction is cut off first: a skill of 40.9 does not reveal a trap of 40. A skill of 50
      // does, with r = 0.6 + 0.1 = 0.7 and a tint of 0.7, 0.3, 0.3.
      const float skill = std::trunc(PlayerSkill(0));
      if (skill > s.trap) r = std::min(1.0f, 0.6f + 0.01f * (skill - s.trap));
    }
    if (s.secret >= 0) {
      const float skill = std::trunc(PlayerSkill(1));
      if (skill > s.secret) b = std::min(1.0f, 0.6f + 0.01f * (skill - s.secret));
    }
  }
  bool any = false;
  if (g > 0) rgb[0] = 0, rgb[1] = 1, rgb[2] = 0, any = true;
  if (r > 0) rgb[0] = r, rgb[1] = 1 - r, rgb[2] = 1 - r, any = true;
  if (b > 0) rgb[0] = 1 - b, rgb[1] = 1 - b, rgb[2] = b, any = true;
  return any;
}

namespace {

void SetEffect(u32 mode, float r, float g, float b) {
  holva_effect_mode = mode;
  holva_effect_rgb[0] = r, holva_effect_rgb[1] = g, holva_effect_rgb[2] = b;
}

// The start of a waiting dissolve follows the game time.
void HoldDissolve(u32* start) {
  // Moving the start along with the frame time keeps the elapsed time steady: start 1000 at time
  // 2500 becomes 1020 after a frame of 20, still 1500 behind.
  const u32 now = ORV_TIME_GetUInt();
  *start += static_cast<u32>(FrameDelta > 0 ? FrameDelta : 0);
  // The start must not pass the present, or the elapsed time would turn negative.
  if (*start >= now) *start = now;
}

}  // namespace

// Answers 0 only when the object has just been queued for destruction, before any vertex is
// coloured. Each SetEffect call replaces the one before, so the order of precedence, lowest first,
// is tint, stopped scripts, dissolve, highlight.
s32 HOLVA_LightSkinnedObject(HV3DOBJ* mesh, OBJ_SKELETON* skeleton, IO_RECORD* io, const HOLVA_VEC3* position) {
  SetEffect(0, 0, 0, 0);
  DRAW_IO_STATE s;
  const bool has = ReadIo(io, &s);
  if (has) {
    float t[3];
    if (HOLVA_ObjectTint(s, t)) SetEffect(DRAW_FX_MULTIPLY, t[0], t[1], t[2]);
    if (s.flags & DRAW_IO_SCRIPTS_STOPPED) SetEffect(DRAW_FX_MULTIPLY, 0, 0, 1);
    if (s.effect_flags && s.dissolve_start && (*s.effect_flags & DRAW_EFFECT_DISSOLVE)) {
      if (s.show_state == DRAW_SHOW_STATE_WAITING) {
        HoldDissolve(s.dissolve_start);
      } else {
        // Subtracted as floats, so a start ahead of the clock gives a negative value instead of
        // wrapping around.
        const float e = float(ORV_TIME_GetUInt()) - float(*s.dissolve_start);
        if (e > 0 && e < 3000) {
          // Green and blue fade while red stays: at e = 1500 the factors are 1, 0.5, 0.5.
          SetEffect(DRAW_FX_MULTIPLY, 1, 1 - e / 3000, 1 - e / 3000);
          HOLVA_ObjectDrawHooks().particles(io, 1);
        } else if (e >= 3000 && e < 6000) {
          SetEffect(DRAW_FX_RED, (e - 3000) / 3000, 0, 0);
          HOLVA_ObjectDrawHooks().particles(io, 2);
        } else if (e >= 6000) {
          SetEffect(0, 0, 0, 0);
          *s.dissolve_start = 0;
          if (s.flags & DRAW_IO_CHARACTER) {
            HOLVA_ObjectDrawHooks().dissolve_burst(io, true);
            // Without the spell flag the character is destroyed; with it both flags are cleared
            // and the character is lit as usual.
            if (!(*s.effect_flags & DRAW_EFFECT_BY_SPELL)) {
              *s.effect_flags &= ~DRAW_EFFECT_DISSOLVE;
              QueueDestroy(io);
              return 0;
            }
            *s.effect_flags &= ~(DRAW_EFFECT_DISSOLVE | DRAW_EFFECT_BY_SPELL);
            HOLVA_ObjectDrawHooks().dissolve_spell_end(io, true);
          }
        }
      }
    }
  }
  if (mesh->drawflags & 0x1) SetEffect(DRAW_FX_ADD, holva_highlight_value, holva_highlight_value, holva_highlight_value);
  // Comes after the effects, so a dissolve still advances when lighting is skipped.
  if (holva_full_bright || !skeleton) return 1;

  const bool vision = SpecialVision();
  const float vis[3] = {has ? s.vision_rgb[0] : 0.6f, has ? s.vision_rgb[1] : 0.0f, has ? s.vision_rgb[2] : 1.0f};
  HOLVA_VEC3 ref = *position;
  // With a view attachment and a valid head vertex, the lights are gathered around the head's
  // height; otherwise around a point 90 below position's y value.
  const s16 view = mesh->fastaccess[OBJ_CACHE_VIEW_ATTACH], head = mesh->fastaccess[OBJ_CACHE_HEAD_ORIGIN];
  if (has && view >= 0 && head >= 0 && head < s32(mesh->vertexlist3.size()))
    ref.y = mesh->vertexlist3[head].pos.y + 10;
  else
    ref.y = position->y - 90;
  GatherLights(ref);
  float ambient[3];
  Ambient(has ? &s : nullptr, ambient);

  // The list ends at its first empty slot, so the vertex loops need no null test.
  s32 used = 0;
  while (used < near_lights.capacity && used < NEAR_LIGHTS_MAX && near_lights.light[used]) ++used;
  const u32 mode = holva_effect_mode;
  // The light direction in the bone's frame against the object-space normal is the same
  // product as the direction against the normal turned by the bone: one turn per vertex.
  for (OBJ_BONE& bone : skeleton->bones) {
    HOLVA_MATRIX r;
    // Built once per bone, then shared by all vertices listed under it. A vertex listed under two
    // bones keeps the later bone's colour.
    HOLVA_MatrixFromQuat(&r, &bone.rotation);
    for (s32 vi : bone.indices) {
      if (vi < 0 || vi >= s32(mesh->vertexlist3.size())) continue;
      OBJ_VERTEX& out = mesh->vertexlist3[vi];
      const HOLVA_VEC3& w = out.pos;
      HOLVA_VEC3 n;
      HOLVA_VecRotateByMatrix(&r, &mesh->vertexlist[vi].norm, &n);
      float c[3] = {ambient[0], ambient[1], ambient[2]};
      for (s32 i = 0; i < used; ++i) {
        const LIGHT_RECORD* l = near_lights.light[i];
        const float d = HOLVA_FastDistance(&w, &l->pos);
        if (d >= l->fall_end) continue;
        // With normal lighting off, facing is ignored and only distance weakens the light.
        float k = 1;
        if (holva_normal_lighting)
          k = ((l->pos.x - w.x) * n.x + (l->pos.y - w.y) * n.y + (l->pos.z - w.z) * n.z) / d;
        // For k 0.5, scaled_intensity 2, fall_start 100, fall_end 200 and inv_range 0.01, a
        // distance of 150 gives 1 * 50 * 0.01 = 0.5 of the light's colour.
        const float wgt = LightWeight(l, d, k);
        c[0] += wgt * l->rgb255.r, c[1] += wgt * l->rgb255.g, c[2] += wgt * l->rgb255.b;
      }
      if (vision && holva_normal_lighting) c[0] *= vis[0], c[1] *= vis[1], c[2] *= vis[2];
      if (mode & DRAW_FX_MULTIPLY) {
        c[0] *= holva_effect_rgb[0], c[1] *= holva_effect_rgb[1], c[2] *= holva_effect_rgb[2];
      } else if (mode & DRAW_FX_RED) {
        // Discards the light sum, so the vertex is pure red however it is lit.
        c[0] = 255, c[1] = c[2] = 0;
      } else if (mode & DRAW_FX_ADD) {
        c[0] += holva_effect_rgb[0], c[1] += holva_effect_rgb[1], c[2] += holva_effect_rgb[2];
      }
      out.colour = FinishColour(c);
    }
  }
  return 1;
}

void HOLVA_LightRigidObject(IO_RECORD* io, float vision_out[3], const HOLVA_VEC3* angles, const HOLVA_VEC3* position,
                            HV3DOBJ* mesh, const HOLVA_MATRIX* matrix, const HOLVA_QUAT* quat) {
  if (!mesh) return;
  DRAW_IO_STATE s;
  const bool has = ReadIo(io, &s);
  const bool vision = SpecialVision();
  if (vision && !has && vision_out) vision_out[0] = 0.6f, vision_out[1] = 0, vision_out[2] = 1;
  HOLVA_VEC3 ref = *position;
  ref.y -= (has && (s.flags & DRAW_IO_ITEM)) ? 60 : 90;
  GatherLights(ref);
  // The lights are gathered before this return because HOLVA_LightRigidFace needs them for
  // flat-lit objects.
  if (has && (s.flags & DRAW_IO_FLAT_LIT)) return;

  RIGID_TURN turn;
  // A matrix or quaternion takes precedence over angles; without either, the caller's angles come
  // first, then the object's, then the mesh's.
  if (!turn.Given(matrix, quat)) {
    const HOLVA_VEC3 a = angles ? *angles : has ? s.angles : mesh->angle;
    const float v[3] = {a.x, a.y, a.z};
    turn.SetAngles(v);
  }
  float ambient[3];
  Ambient(has ? &s : nullptr, ambient);
  s32 used = 0;
  while (used < near_lights.capacity && used < NEAR_LIGHTS_MAX && near_lights.light[used]) ++used;
  const bool highlight = mesh->drawflags & 0x1;
  if (mesh->vertexlist3.size() < mesh->vertexlist.size()) mesh->vertexlist3.resize(mesh->vertexlist.size());
  // The light direction turned into the object's frame against the object-space normal
  // is the same product as the direction against the normal turned as the object is drawn.
  for (size_t vi = 0; vi < mesh->vertexlist.size(); ++vi) {
    OBJ_VERTEX& out = mesh->vertexlist3[vi];
    const HOLVA_VEC3& w = out.pos;
    const HOLVA_VEC3 n = turn.Forward(mesh->vertexlist[vi].norm);
    float c[3] = {ambient[0], ambient[1], ambient[2]};
    for (s32 i = 0; i < used; ++i) {
      const LIGHT_RECORD* l = near_lights.light[i];
      const HOLVA_VEC3 dir{l->pos.x - w.x, l->pos.y - w.y, l->pos.z - w.z};
      const float d2 = HOLVA_VecDot(&dir, &dir);
      // A light exactly at the vertex has no direction, and the division by d would fail.
      if (d2 <= 0) continue;
      const float d = std::sqrt(d2);
      const float wgt = LightWeight(l, d, HOLVA_VecDot(&dir, &n) / d);
      c[0] += wgt * l->rgb255.r, c[1] += wgt * l->rgb255.g, c[2] += wgt * l->rgb255.b;
    }
    if (highlight) c[0] += holva_highlight_value, c[1] += holva_highlight_value, c[2] += holva_highlight_value;
    if (vision && !has) c[0] = 0.6f * 512 + 0.6f * c[0], c[1] = 0, c[2] = 400 + c[2];
    out.colour = FinishColour(c);
  }
}

// Writes into vertices that neighbouring faces share, so the colours must be read before the next
// face is lit.
void HOLVA_LightRigidFace(IO_RECORD* io, const float vision[3], const HOLVA_VEC3* angles, const HOLVA_VEC3* position,
                          HV3DOBJ* mesh, const HOLVA_MATRIX* matrix, const HOLVA_QUAT* quat, s32 face) {
  (void)position;
  if (!mesh || face < 0 || face >= mesh->nbfaces()) return;
  DRAW_IO_STATE s;
  const bool has = ReadIo(io, &s);
  RIGID_TURN turn;
  HOLVA_QUAT q;
  if (!turn.Given(matrix, quat)) {
    const HOLVA_VEC3 a = angles ? *angles : has ? s.angles : mesh->angle;
    HOLVA_QuatFromEuler(&q, a.x * HOLVA_DEG2RAD, a.y * HOLVA_DEG2RAD, a.z * HOLVA_DEG2RAD);
    // Points at the local q, which has to outlive every use of turn.
    turn.q = &q;
  }
  float ambient[3];
  Ambient(has ? &s : nullptr, ambient);
  const bool vis = SpecialVision() && vision;
  const OBJ_FACE& f = mesh->facelist[face];
  for (int k = 0; k < 3; ++k) {
    if (f.vid[k] >= mesh->vertexlist3.size()) continue;
    OBJ_VERTEX& out = mesh->vertexlist3[f.vid[k]];
    float c[3] = {ambient[0], ambient[1], ambient[2]};
    for (s32 i = 0; i < near_lights.capacity && i < NEAR_LIGHTS_MAX && near_lights.light[i]; ++i) {
      const LIGHT_RECORD* l = near_lights.light[i];
      const float d = HOLVA_FastDistance(&out.pos, &l->pos);
      if (d <= 0) continue;
      const HOLVA_VEC3 dir{(l->pos.x - out.pos.x) / d, (l->pos.y - out.pos.y) / d, (l->pos.z - out.pos.z) / d};
      // Brings the light into the object's frame, so the stored face normal can be used unturned.
      const HOLVA_VEC3 local = turn.Inverse(dir);
      // Facing is halved: a light straight ahead with scaled_intensity 2 weighs 1 before its
      // falloff.
      const float wgt = LightWeight(l, d, HOLVA_VecDot(&local, &f.norm) * 0.5f);
      c[0] += wgt * l->rgb255.r, c[1] += wgt * l->rgb255.g, c[2] += wgt * l->rgb255.b;
    }
    if (mesh->drawflags & 0x1) c[0] += holva_highlight_value, c[1] += holva_highlight_value, c[2] += holva_highlight_value;
    if (vis) c[0] *= vision[0], c[1] *= vision[1], c[2] *= vision[2];
    out.colour = FinishColour(c);
  }
}
