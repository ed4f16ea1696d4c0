// A small stage for the object-drawing tests: a camera at (0, -100, -300) looking along +z
// over a 160 x 120 screen, the level's lights emptied, one light of the test's own, a fake
// interactive object behind the drawing's hooks, textures of the texture list with surfaces
// made here, and a textured cube mesh.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/base/config_values.h"
#include "app/base/game_clock.h"
#include "app/base/screen_metrics.h"
#include "app/draw/fog_vertex.h"
#include "engine/drawing/object_drawing.h"
#include "engine/drawing/scene_objects.h"
#include "engine/drawing/texture_batches.h"
#include "app/textures/texture.h"
#include "engine/background/background.h"
#include "engine/lights/lights.h"
#include "engine/lights/near_lights.h"
#include "app/math/camera.h"
#include "app/math/transform.h"
#include "app/interactive/interactive_table.h"
#include "tests/support/engine_part.h"

namespace objtest {

// A fake interactive object: its engine part (what the drawing reads of every object), what
// its kind data adds (trap, poison, an invisibility spell, the special-vision colour and the
// always-visible mark, copied from `kind` by the describe_kind hook) and what the hooks saw.
struct FAKE_IO : IO_ENGINE_PART {
  DRAW_IO_STATE kind;
  s32 destroyed = 0, particles = 0, bursts = 0, spell_ends = 0;
  // The batch's count when destroy ran: the draw had returned and its faces are in.
  u32 faces_at_destroy = 0;
  FAKE_IO() {
    scale = 1;
    secret_value = -1;
  }
  float* bbox() { return &bounds_low.x; }  // min x, y, z, max x, y, z
};
inline IO_RECORD* AsIo(FAKE_IO* f) { return orv_test::AsRecord(f); }
inline FAKE_IO* Fake(IO_RECORD* io) { return static_cast<FAKE_IO*>(IO_Engine(io)); }

inline std::vector<std::vector<D3DTLVERTEX>>& HaloQuads() {
  static std::vector<std::vector<D3DTLVERTEX>> q;
  return q;
}

class ObjectStage : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_camera_ = active_camera;
    saved_background_ = active_background;
    saved_projection_ = holva_projection;
    saved_metrics_ = screen_metrics;
    saved_table_ = interactive_table;
    interactive_table = {};
    saved_external_ = active_camera_external;
    active_camera_external = false;
    active_background = nullptr;
    selected_lights.count = 0;
    active_lights.count = 0;
    holva_fog_off = true;
    HaloQuads().clear();
    HOLVA_ObjectDrawHooks() = OBJECT_DRAW_HOOKS{};
    HOLVA_ObjectDrawHooks().describe_kind = [](IO_RECORD* io, DRAW_IO_STATE* out) {
      const DRAW_IO_STATE& k = Fake(io)->kind;
      out->poison = k.poison, out->trap = k.trap, out->invisibility_spell = k.invisibility_spell;
      for (int i = 0; i < 3; ++i) out->vision_rgb[i] = k.vision_rgb[i];
      out->always_visible = k.always_visible;
    };
    HOLVA_ObjectDrawHooks().particles = [](IO_RECORD* io, s32 n) { Fake(io)->particles += n; };
    HOLVA_ObjectDrawHooks().dissolve_burst = [](IO_RECORD* io, bool) { Fake(io)->bursts++; };
    HOLVA_ObjectDrawHooks().dissolve_spell_end = [](IO_RECORD* io, bool) { Fake(io)->spell_ends++; };
    HOLVA_ObjectDrawHooks().halo_quad = [](const D3DTLVERTEX q[4]) { HaloQuads().emplace_back(q, q + 4); };
    HOLVA_ObjectDrawHooks().player_skill = [](s32 which) { return which == 0 ? 40.0f : 60.0f; };
    UseCamera(160, 120);
    ORV_TIME_SetTo(10000);
    ORV_TIME_Hold();
    NearLights_Reset();
  }
  void TearDown() override {
    HOLVA_ObjectDrawHooks() = OBJECT_DRAW_HOOKS{};
    selected_lights.count = 0;
    active_lights.count = 0;
    holva_fog_off = false;
    for (HV3DOBJ* m : meshes_) HOLVA_ForgetObjectColours(m), HOLVA_FreeObject(m);
    Tex_DeleteAll();
    HOLVA_FreeSpecialColourList();
    HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
    active_background = saved_background_;
    active_camera = saved_camera_;
    holva_projection = saved_projection_;
    screen_metrics = saved_metrics_;
    interactive_table = saved_table_;
    active_camera_external = saved_external_;
    ORV_TIME_Resume();
  }
  // The object is the player (slot 0 of the object table), or no object is.
  void MakePlayer(FAKE_IO* f) {
    player_slot_[0] = AsIo(f);
    interactive_table = {1, player_slot_};
  }
  void NoPlayer() { interactive_table = {}; }
  void UseCamera(int w, int h) {
    KREPA_SetScreenMetrics(w, h);
    cam_ = HOLVA_DefaultCamera();
    cam_.transform.pos = {0, -100, -300};
    cam_.angle = {0, 0, 0};
    cam_.view_rect = {0, 0, w, h};
    cam_.center_offset_x = w / 2;
    cam_.center_offset_y = h / 2;
    cam_.transform.focal = 200;
    cam_.clip_depth = 3000;
    HOLVA_SetActiveCamera(&cam_);
    HOLVA_PrepareCamera(&cam_);
  }
  // A point light of the level (in the active list).
  LIGHT_RECORD* AddLight(const HOLVA_VEC3& p, float start, float end, float intensity, LIGHT_RGB rgb) {
    lights_.push_back(std::make_unique<LIGHT_RECORD>());
    LIGHT_RECORD* l = lights_.back().get();
    *l = LIGHT_RECORD{};
    l->exists = 1, l->pos = p, l->fall_start = start, l->fall_end = end;
    l->fall_range = end - start, l->inv_range = 1 / (end - start);
    l->intensity = l->scaled_intensity = intensity;
    l->rgb = rgb, l->rgb255 = {rgb.r * 255, rgb.g * 255, rgb.b * 255};
    active_lights.light[active_lights.count++] = l;
    return l;
  }
  // A listed texture (so the passes draw it) with the given surface, or none.
  TEXTURE_ENTRY* Texture(const char* name, platform::ddraw::IDirectDrawSurface7* surface) {
    EXPECT_EQ(Tex_CreateBlank(name, 8, 8, 0, 0, nullptr, 0), 0);
    TEXTURE_ENTRY* t = HOLVA_GetTextureList();
    t->surface = surface;
    return t;
  }
  // A cube of the given half size centred on its origin, every face with the texture; the
  // vertices are per face (flat normals), two triangles a side wound to face outwards.
  HV3DOBJ* Cube(float h, TEXTURE_ENTRY* t, s32 face_flags = OBJ_FACE_TEXTURED) {
    HV3DOBJ* m = HOLVA_NewObject();
    meshes_.push_back(m);
    m->texturecontainer.push_back(t);
    static const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (int s = 0; s < 6; ++s) {
      const HOLVA_VEC3 nn{n[s][0], n[s][1], n[s][2]};
      // Two axes across the side; the winding is set below.
      HOLVA_VEC3 a = std::fabs(nn.y) > 0 ? HOLVA_VEC3{1, 0, 0} : HOLVA_VEC3{0, 1, 0};
      HOLVA_VEC3 b;
      HOLVA_VecCross(&b, &nn, &a);
      const float cu[4] = {-1, 1, 1, -1}, cv[4] = {-1, -1, 1, 1};
      const s32 base = m->nbvertex();
      for (int k = 0; k < 4; ++k) {
        OBJ_VERTEX v;
        v.pos = {h * (nn.x + a.x * cu[k] + b.x * cv[k]), h * (nn.y + a.y * cu[k] + b.y * cv[k]),
                 h * (nn.z + a.z * cu[k] + b.z * cv[k])};
        v.norm = nn;
        m->vertexlist.push_back(v);
      }
      const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
      for (const auto& tr : tri) {
        OBJ_FACE f;
        f.flags = face_flags;
        f.texture = 0;
        for (int k = 0; k < 3; ++k) {
          f.vid[k] = u16(base + tr[k]);
          f.u[k] = (cu[tr[k]] + 1) * 0.5f;
          f.v[k] = (cv[tr[k]] + 1) * 0.5f;
          f.nrmls[k] = nn;
        }
        f.norm = nn;
        m->facelist.push_back(f);
      }
    }
    m->vertexlist3 = m->vertexlist;
    // Wind every face so that (w1 - w0) x (w2 - w0) is its outward normal: the drawing's
    // back-face test then keeps the sides facing the camera.
    for (OBJ_FACE& f : m->facelist) {
      HOLVA_VEC3 e1, e2, c;
      HOLVA_VecSub(&e1, &m->vertexlist[f.vid[1]].pos, &m->vertexlist[f.vid[0]].pos);
      HOLVA_VecSub(&e2, &m->vertexlist[f.vid[2]].pos, &m->vertexlist[f.vid[0]].pos);
      HOLVA_VecCross(&c, &e1, &e2);
      if (HOLVA_VecDot(&c, &f.norm) < 0) {
        std::swap(f.vid[1], f.vid[2]);
        std::swap(f.u[1], f.u[2]);
        std::swap(f.v[1], f.v[2]);
      }
    }
    return m;
  }
  u32 Count(TEXTURE_ENTRY* t, int batch) const { return t->batches[batch].count; }

  CAMERA_STATE cam_;
  CAMERA_STATE* saved_camera_ = nullptr;
  BKG_GRID* saved_background_ = nullptr;
  HOLVA_PROJECTION saved_projection_;
  SCREEN_METRICS saved_metrics_;
  INTERACTIVE_TABLE saved_table_;
  IO_RECORD* player_slot_[1] = {};
  bool saved_external_ = false;
  std::vector<std::unique_ptr<LIGHT_RECORD>> lights_;
  std::vector<HV3DOBJ*> meshes_;
};

}  // namespace objtest

#include "engine/objects/prax.h"
#include "tools/make-sample-game/sample_animations.h"
#include "tools/make-sample-game/sample_objects.h"

namespace objtest {

// A sample object through the game's own authoring reader, every face on the given texture.
inline HV3DOBJ* LoadSample(const SAMPLE_OBJECT& s, TEXTURE_ENTRY* t) {
  const std::vector<u8> pxo = authoring::WritePxo(s.obj, SAMPLE_PXO_VERSION, s.textures);
  HV3DOBJ* m = PraxToHolva(pxo.data(), pxo.size(), "", s.path.c_str(), PRAX_NO_VERSION_BOX | PRAX_NO_TEXTURE_RESTORE,
                           nullptr);
  if (m)
    for (TEXTURE_ENTRY*& e : m->texturecontainer) e = t;
  return m;
}

// The sample animations in cache slots of their own (0 idle, 1 walk, ...).
struct SAMPLE_ANIMS : SAMPLE_ANIMATION_SLOTS {
  // A looping layer on the slot, advanced to the time.
  void Play(HV3DOBJ* mesh, ANIM_LAYER* layer, s32 slot, s32 ms) {
    *layer = ANIM_LAYER{};
    HOLVA_SetLayerAnimation(layer, &slots[slot]);
    layer->flags |= ANIM_LOOP;
    for (s32 t = 0; t < ms; t += 50) HOLVA_AdvanceLayer(mesh, layer, std::min(50, ms - t), nullptr);
  }
};

}  // namespace objtest
