// Golden frames of the background passes over a small synthetic room on the software device:
// a decal, a transparent polygon, a blob shadow and the flying eye on a grey floor.
#include <string>

#include "engine/drawing/near_clip.h"
#include "tests/engine/render/pass_fixture.h"
#include "tests/platform/d3d/golden.h"
#include "tests/platform/d3d/scene.h"

namespace {

using namespace platform::d3d;
using platform::ddraw::PixelKind;

constexpr const char* kGoldenFolder = "tests/engine/render/golden";

// A white disc on black: the mark of the decals and shadows.
IDirectDrawSurface7* Disc() {
  return scene::MakeTexture(16, 16, PixelKind::XRGB8888, [](int, int x, int y) -> u32 {
    const float dx = x - 7.5f, dy = y - 7.5f;
    return dx * dx + dy * dy < 49 ? 0xFFFFFFFFu : 0xFF000000u;
  });
}

D3DTLVERTEX InCamera(const HOLVA_VEC3& w, DWORD colour) {
  D3DTLVERTEX v = HOLVA_TLVertex(0, 0, 0, 0, colour, 0xFF000000u, 0, 0);
  HOLVA_TransformToCamera(&w, &v);
  return v;
}

BLOB_SHADOW_CASTER caster;
HOLVA_VEC3 caster_point{860, -20, 480};
s32 OneCaster(const BLOB_SHADOW_CASTER** out) {
  *out = &caster;
  return 1;
}

class PassGolden : public passtest::Passes {};

TEST_F(PassGolden, DecalTransparentPolygonShadowAndEyeOverARoom) {
  for (PixelKind kind : {PixelKind::RGB565, PixelKind::XRGB8888}) {
    scene::Scene s(160, 120, kind, PixelKind::Z16);
    UseCamera(160, 120);
    HOLVA_SetCurrentDevice(s.dev, s.target, 32);
    TEXTURE_ENTRY disc;
    disc.surface = Disc();
    s.Begin(0xFF102030u);
    s.RS(D3DRENDERSTATE_ZENABLE, 0);
    s.TSS(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    s.TSS(0, D3DTSS_MINFILTER, D3DTFN_POINT);

    // The room's floor, grey, tiles 6..10 x 3..8.
    HOLVA_BindTexture(s.dev, nullptr);
    for (s32 z = 3; z <= 8; ++z)
      for (s32 x = 6; x <= 10; ++x) {
        const BKG_POLY* f = Floor(x, z);
        const DWORD grey = ((x + z) & 1) ? 0xFF707070u : 0xFF909090u;
        D3DTLVERTEX v[4];
        for (int i = 0; i < 4; ++i) v[i] = InCamera({f->v[i].sx, f->v[i].sy, f->v[i].sz}, grey);
        HOLVA_ClipTriangleNearZ(&v[0], &v[1], &v[2], 0);
        HOLVA_ClipTriangleNearZ(&v[1], &v[3], &v[2], 0);
      }

    // An orange decal on tile (7, 4), half way through its life.
    BOOM_SLOT boom{};
    boom.exists = 1, boom.poly = Floor(7, 4), boom.type = 1, boom.life = 1000, boom.start = 9500;
    boom.vertex_count = 4, boom.r = 1, boom.g = 0.5f, boom.b = 0, boom.texture = &disc;
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) boom.u[i] = uv[i][0], boom.v[i] = uv[i][1];
    boom_slots[0] = boom;
    boom_count = 1;
    pass_textures.boom = &disc;
    HOLVA_RenderBooms(s.dev);

    // An additive transparent wall across tiles 8..9 at z = 650.
    BKG_POLY wall = lighttest::FloorQuad(0, 0, 1, 1, 0, 0);
    const HOLVA_VEC3 corners[4] = {{820, -90, 650}, {960, -90, 650}, {820, 0, 650}, {960, 0, 650}};
    for (int i = 0; i < 4; ++i) HOLVA_TransformVertex(&corners[i], &wall.tv[i]);
    wall.transval = 1.5f;
    wall.type = BKG_QUAD | BKG_TRANSPARENT | BKG_DOUBLE_SIDED;
    HOLVA_AddTransparentPoly(&wall);
    HOLVA_RenderTransparentPolys(s.dev, 1);

    // A shadow under an object 20 units above tile (8, 4), which the renderer saw.
    grid_->cells[8][4].treat = 1;
    caster = {{860, 0, 480}, &caster_point, 1, nullptr, 0, 3};
    HOLVA_BackgroundPassHooks().shadow_casters = &OneCaster;
    HOLVA_RenderBlobShadows(s.dev);

    // The flying eye above the room: a diamond mesh, drawn white and added.
    HV3DOBJ mesh = passtest::Diamond(60);
    FLYING_EYE_VIEW& eye = flying_eye_view;
    eye.state = 40;
    eye.pos[0] = 760, eye.pos[1] = -20, eye.pos[2] = 600;
    eye.height = 50;
    eye.mesh = &mesh;
    HOLVA_DrawFlyingEye(s.dev);
    flying_eye_view = FLYING_EYE_VIEW{};

    s.End();
    disc.surface->Release();
    disc.surface = nullptr;
    const std::string name = std::string("passes_") + (kind == PixelKind::RGB565 ? "16" : "32");
    EXPECT_EQ(golden::CompareIn(kGoldenFolder, name, s.target), "");
  }
}

}  // namespace
