/*
 * Runs the game in a child process and brings chosen frames back as lists of recorded device calls
 * with the textures they bind. In the child, a per-frame hook (Record or RecordShots) starts a
 * call mirror one frame ahead, then FinishRecording serializes the result and writes it to a
 * descriptor as a length and a body. In the parent, ReadFrames reads those pairs and GetFrame
 * decodes them. PutFrame and GetFrame must list the same fields in the same order. The hooks find
 * their work through globals, which are set before the child starts.
 */
#include "bench/render/frame_capture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/base/player_record.h"
#include "app/display/d3d_application.h"
#include "app/math/camera.h"
#include "bench/shell/game_child.h"
#include "platform/ddraw/ddraw.h"
#include "shell/core/krepa.h"
#include "tests/platform/d3d/scene.h"

namespace frame_capture {
namespace {

using platform::d3d::RECORDED_CALL;
using platform::ddraw::IDirectDrawSurface7;
using platform::ddraw::PixelKind;

// Bytes of a capture, written and read field by field (the two ends are the same program).
struct BYTES {
  std::vector<u8> data;
  // Read position, moved by the Get functions alone; writing appends at the end.
  size_t at = 0;
  // Goes false at the first read that doesn't fit and is never set again, so a reader can fetch
  // many fields and test it once.
  bool ok = true;
  // Copies the object's raw bytes, so it suits only trivially copyable types. Callers widen enums,
  // flags and sizes to a fixed width first.
  template <class T>
  void Put(const T& v) {
    const u8* p = reinterpret_cast<const u8*>(&v);
    data.insert(data.end(), p, p + sizeof v);
  }
  // A u64 element count, then the elements: three WORD indices take 8 + 6 = 14 bytes.
  template <class T>
  void PutVector(const std::vector<T>& v) {
    Put(static_cast<u64>(v.size()));
    const u8* p = reinterpret_cast<const u8*>(v.data());
    data.insert(data.end(), p, p + v.size() * sizeof(T));
  }
  // Past the end it returns a zero value, clears ok and leaves the position alone.
  template <class T>
  T Get() {
    T v{};
    if (at + sizeof v > data.size()) return ok = false, v;
    std::memcpy(&v, data.data() + at, sizeof v);
    at += sizeof v;
    return v;
  }
  // The count is checked by dividing the bytes left, so a huge count can't overflow a
  // multiplication or cause a huge allocation. With 10 bytes left and u32 elements, 10 / 4 = 2, so
  // a count of 3 is refused and an empty vector returned.
  template <class T>
  std::vector<T> GetVector() {
    const u64 n = Get<u64>();
    std::vector<T> v;
    if (!ok || n > (data.size() - at) / sizeof(T)) return ok = false, v;
    v.resize(n);
    std::memcpy(v.data(), data.data() + at, n * sizeof(T));
    at += n * sizeof(T);
    return v;
  }
};

void PutMatrix(BYTES* b, const platform::d3d::D3DMATRIX& m) {
  const float* f = reinterpret_cast<const float*>(&m);
  for (int i = 0; i < 16; ++i) b->Put(f[i]);
}
platform::d3d::D3DMATRIX GetMatrix(BYTES* b) {
  platform::d3d::D3DMATRIX m;
  float* f = reinterpret_cast<float*>(&m);
  for (int i = 0; i < 16; ++i) f[i] = b->Get<float>();
  return m;
}

// The texture's levels: the surface, then each attached mip-map level.
TEXTURE Describe(IDirectDrawSurface7* top) {
  TEXTURE t;
  t.kind = top->Format().kind;
  t.w = static_cast<int>(top->Width());
  t.h = static_cast<int>(top->Height());
  t.keyed = top->HasSourceKey();
  t.key_low = top->SourceKey().dwColorSpaceLowValue;
  t.key_high = top->SourceKey().dwColorSpaceHighValue;
  IDirectDrawSurface7* level = top;
  // The extra reference lets the loop release every level alike, since GetAttachedSurface hands
  // out a reference of its own.
  level->AddRef();
  while (level) {
    const platform::ddraw::FormatInfo& f = level->Format();
    std::vector<u32> px;
    // Rows are found through the pitch, which can be wider than the pixels. Each pixel is unpacked
    // to ARGB, so the levels read alike whatever the surface's format.
    for (u32 y = 0; y < level->Height(); ++y)
      for (u32 x = 0; x < level->Width(); ++x)
        px.push_back(platform::ddraw::UnpackARGB(
            platform::ddraw::ReadRaw(level->Bits() + static_cast<size_t>(y) * level->Pitch() + x * f.bytes, f.bytes), f));
    t.levels.push_back(std::move(px));
    platform::ddraw::DDSCAPS2 caps;
    caps.dwCaps = platform::ddraw::DDSCAPS_TEXTURE | platform::ddraw::DDSCAPS_MIPMAP;
    // Stays null when there is no further level, which ends the loop.
    IDirectDrawSurface7* next = nullptr;
    level->GetAttachedSurface(&caps, &next);
    level->Release();
    level = next;
  }
  return t;
}

void PutFrame(BYTES* b, const FRAME& f) {
  b->PutVector(std::vector<char>(f.name.begin(), f.name.end()));
  b->Put(f.w);
  b->Put(f.h);
  b->Put(static_cast<u32>(f.target));
  b->Put(static_cast<u32>(f.depth));
  b->Put(static_cast<u64>(f.textures.size()));
  for (const auto& [id, t] : f.textures) {
    // The address serves as an identity only. The same value is written with each call that binds
    // the texture, so the parent can match them, but it must not dereference it.
    b->Put(reinterpret_cast<u64>(id));
    b->Put(static_cast<u32>(t.kind));
    b->Put(t.w);
    b->Put(t.h);
    b->Put(static_cast<u32>(t.keyed));
    b->Put(t.key_low);
    b->Put(t.key_high);
    b->Put(static_cast<u64>(t.levels.size()));
    for (const std::vector<u32>& l : t.levels) b->PutVector(l);
  }
  b->Put(static_cast<u64>(f.calls.size()));
  // Every field is written whatever the call's kind, so the reader needs no cases.
  for (const RECORDED_CALL& c : f.calls) {
    b->Put(static_cast<u32>(c.kind));
    b->Put(c.state);
    b->Put(c.stage);
    b->Put(c.value);
    b->Put(reinterpret_cast<u64>(c.texture));
    PutMatrix(b, c.matrix);
    b->Put(c.viewport.dwX);
    b->Put(c.viewport.dwY);
    b->Put(c.viewport.dwWidth);
    b->Put(c.viewport.dwHeight);
    b->Put(c.viewport.dvMinZ);
    b->Put(c.viewport.dvMaxZ);
    b->Put(c.color);
    b->Put(c.z);
    b->Put(static_cast<u32>(c.source));
    b->Put(static_cast<u32>(c.type));
    b->Put(c.fvf);
    b->Put(c.flags);
    b->Put(c.vertexCount);
    b->PutVector(c.vertices);
    b->PutVector(c.indices);
    b->Put(c.result);
  }
}

// Mirrors PutFrame field by field. The loops test ok as well as the count, so a damaged count ends
// at the first failed read; the frame is usable only when this returns true.
bool GetFrame(BYTES* b, FRAME* f) {
  const std::vector<char> name = b->GetVector<char>();
  f->name.assign(name.begin(), name.end());
  f->w = b->Get<int>();
  f->h = b->Get<int>();
  f->target = static_cast<PixelKind>(b->Get<u32>());
  f->depth = static_cast<PixelKind>(b->Get<u32>());
  const u64 textures = b->Get<u64>();
  for (u64 i = 0; b->ok && i < textures; ++i) {
    auto* id = reinterpret_cast<IDirectDrawSurface7*>(b->Get<u64>());
    TEXTURE& t = f->textures[id];
    t.kind = static_cast<PixelKind>(b->Get<u32>());
    t.w = b->Get<int>();
    t.h = b->Get<int>();
    t.keyed = b->Get<u32>() != 0;
    t.key_low = b->Get<DWORD>();
    t.key_high = b->Get<DWORD>();
    const u64 levels = b->Get<u64>();
    // Reads at most 16 levels, the full chain of a texture 32768 texels wide.
    for (u64 l = 0; b->ok && l < levels && l < 16; ++l) t.levels.push_back(b->GetVector<u32>());
  }
  const u64 calls = b->Get<u64>();
  for (u64 i = 0; b->ok && i < calls; ++i) {
    RECORDED_CALL c;
    c.kind = static_cast<RECORDED_CALL::Kind>(b->Get<u32>());
    c.state = b->Get<DWORD>();
    c.stage = b->Get<DWORD>();
    c.value = b->Get<DWORD>();
    c.texture = reinterpret_cast<IDirectDrawSurface7*>(b->Get<u64>());
    c.matrix = GetMatrix(b);
    c.viewport.dwX = b->Get<DWORD>();
    c.viewport.dwY = b->Get<DWORD>();
    c.viewport.dwWidth = b->Get<DWORD>();
    c.viewport.dwHeight = b->Get<DWORD>();
    c.viewport.dvMinZ = b->Get<float>();
    c.viewport.dvMaxZ = b->Get<float>();
    c.color = b->Get<DWORD>();
    c.z = b->Get<float>();
    c.source = static_cast<platform::d3d::DRAW_CALL::Source>(b->Get<u32>());
    c.type = static_cast<platform::d3d::D3DPRIMITIVETYPE>(b->Get<u32>());
    c.fvf = b->Get<DWORD>();
    c.flags = b->Get<DWORD>();
    c.vertexCount = b->Get<DWORD>();
    c.vertices = b->GetVector<u8>();
    c.indices = b->GetVector<WORD>();
    c.result = b->Get<HRESULT>();
    f->calls.push_back(std::move(c));
  }
  return b->ok;
}

// ---- the child's side ---------------------------------------------------------------------

const std::vector<VIEW>* g_views = nullptr;
PLAYER_STATE g_start;  // the player as the level began
HOLVA_VEC3 g_camera;   // and its camera's place
// Null except while a frame is being recorded; FinishRecording uses that to tell whether there is
// anything to send.
platform::d3d::CRecordingDevice* g_recorder = nullptr;
IDirectDrawSurface7 *g_target = nullptr, *g_depth = nullptr;
constexpr u64 kViewFrames = 8;  // frames between the views: the camera settles

// Mirrors the device's calls from the next frame on into a recorder of the back buffer's size.
void StartRecording() {
  CD3DApplication& app = KREPA_Application();
  IDirectDrawSurface7* back = app.framework ? app.framework->back : nullptr;
  // Without a back buffer or device no recorder is made, nothing is sent, and the parent reports
  // too few frames.
  if (!back || !app.device) return;
  g_target = scene::MakeSurface(static_cast<int>(back->Width()), static_cast<int>(back->Height()), back->Format().kind,
                                platform::ddraw::DDSCAPS_3DDEVICE);
  // Follows the game's own depth format, or Z32 when it has no depth buffer.
  const PixelKind depth = app.framework->zbuffer ? app.framework->zbuffer->Format().kind : PixelKind::Z32;
  g_depth = scene::MakeSurface(static_cast<int>(back->Width()), static_cast<int>(back->Height()), depth);
  g_target->AddAttachedSurface(g_depth);
  g_recorder = new platform::d3d::CRecordingDevice(nullptr, g_target);
  platform::d3d::StartCallMirror(app.device, g_recorder);
}

// Stops the mirror and sends the recorded frame, with the textures it binds, to the parent.
void FinishRecording(const char* name, int fd) {
  if (!g_recorder) return;
  // The mirror has to stop before the recorder is read and released, or the device would go on
  // calling into it.
  platform::d3d::StopCallMirror();
  FRAME f;
  f.name = name;
  f.w = static_cast<int>(g_target->Width());
  f.h = static_cast<int>(g_target->Height());
  f.target = g_target->Format().kind;
  f.depth = g_depth->Format().kind;
  f.calls = g_recorder->Calls();
  // Each texture is described once, at its first binding, with the contents it has now, after the
  // frame has ended.
  for (const RECORDED_CALL& c : f.calls)
    if (c.kind == RECORDED_CALL::Texture && c.texture && !f.textures.count(c.texture))
      f.textures[c.texture] = Describe(c.texture);
  g_recorder->Release();
  g_recorder = nullptr;
  g_depth->Release();
  g_target->Release();
  BYTES b;
  PutFrame(&b, f);
  // The length goes first so that the parent can size its buffer before reading the body.
  const u64 size = b.data.size();
  if (write(fd, &size, sizeof size) != sizeof size) return;
  // A write may take only part of the data, so it goes on from where the last one stopped.
  for (size_t at = 0; at < b.data.size();) {
    const ssize_t w = write(fd, b.data.data() + at, b.data.size() - at);
    if (w <= 0) return;
    at += static_cast<size_t>(w);
  }
}

void Record(u64 n, int fd) {
  // Written as an addition so that the unsigned subtraction below can't wrap.
  if (n + 2 < game_child::kLevelFrame) return;
  // Each view owns eight hook calls, counted from two before kLevelFrame. View 0 is placed at
  // kLevelFrame - 2, starts recording at + 4 and is sent at + 5; view 1 is placed at + 6.
  const u64 k = (n + 2 - game_child::kLevelFrame) / kViewFrames, phase = (n + 2 - game_child::kLevelFrame) % kViewFrames;
  if (k >= g_views->size()) return;
  const VIEW& v = (*g_views)[k];
  // Saved once, so each view is measured from the level's start and not from the view before it.
  if (k == 0 && phase == 0) g_start = player, g_camera = main_camera.transform.pos;
  if (phase == 0) {  // the view's place: from the start, turned, then moved along the heading
    player = g_start;
    player.yaw = player.desired_yaw = player.yaw + v.turn;
    // At yaw 0 forward is +z; at yaw 90 a forward of 100 gives dx = -100 and dz about 0.
    const float a = player.yaw * 3.14159265f / 180.0f, dx = -std::sin(a) * v.forward, dz = std::cos(a) * v.forward;
    player.pos[0] += dx;
    player.pos[2] += dz;
    // A player without a body leaves the camera where it stands: it is moved with the player.
    main_camera.transform.pos = {g_camera.x + dx, g_camera.y, g_camera.z + dz};
  }
  if (phase + 2 == kViewFrames) StartRecording();  // the next frame is recorded
  if (phase + 1 == kViewFrames) FinishRecording(v.name, fd);
}

const std::vector<SHOT>* g_shots = nullptr;

// A shot's recording begins in the hook one frame early, so its frame must be at least 1. Shots on
// neighbouring frames must be listed in ascending order: for 10 and 11, the call at n = 10 has to
// finish the first before it starts the second, as there is only one recorder.
void RecordShots(u64 n, int fd) {
  for (const SHOT& s : *g_shots) {
    if (n + 1 == s.frame) StartRecording();
    if (n == s.frame) FinishRecording(s.name, fd);
  }
}

}  // namespace

namespace {

// Reads `count` frames the child sends, then waits for it.
bool ReadFrames(game_child::CHILD& child, size_t count, std::vector<FRAME>* out, std::string* error) {
  size_t got = 0;
  for (; got < count; ++got) {
    u64 size = 0;
    BYTES b;
    // A short read ends the loop without an error of its own; the count below tells the caller.
    if (!child.Read(&size, sizeof size)) break;
    b.data.resize(size);
    if (!child.Read(b.data.data(), size)) break;
    FRAME f;
    if (!GetFrame(&b, &f)) return *error = "a damaged capture", false;
    out->push_back(std::move(f));
  }
  // Waits for the child before composing a message. Missing frames are reported ahead of a bad
  // exit, and frames already read stay in the output either way.
  const bool ended = child.Finish();
  if (got != count) return *error = "the game ended before its frames: " + child.log(), false;
  if (!ended) return *error = "the game failed: " + child.log(), false;
  return true;
}

}  // namespace

bool CaptureGameFrames(const std::vector<VIEW>& views, std::vector<FRAME>* out, std::string* error) {
  g_views = &views;
  game_child::CHILD child;
  game_child::OPTIONS o;
  // Leaves room past the last view: three views ask for kLevelFrame + 25 frames, and the last is
  // sent at kLevelFrame + 21.
  o.frames = game_child::kLevelFrame + kViewFrames * views.size() + 1;
  o.raster_threads = 1;
  o.on_frame = &Record;
  if (!child.Start(o)) return *error = child.error(), false;
  return ReadFrames(child, views.size(), out, error);
}

bool CaptureShots(const char* inputs, void (*step)(u64 n), const std::vector<SHOT>& shots, std::vector<FRAME>* out,
                  std::string* error) {
  g_shots = &shots;
  game_child::CHILD child;
  game_child::OPTIONS o;
  u64 last = 0;
  for (const SHOT& s : shots) last = std::max(last, s.frame);
  // Hook numbers count from 0, so reaching the last shot's frame takes one frame more than its
  // number.
  o.frames = last + 1;
  o.raster_threads = 1;
  o.on_frame = &RecordShots;
  o.inputs = inputs;
  o.step = step;
  if (!child.Start(o)) return *error = child.error(), false;
  return ReadFrames(child, shots.size(), out, error);
}

// Returns a copy with pixel coordinates stretched to the new size. Only viewports and
// pre-transformed vertices hold such coordinates; other vertices follow through their matrices and
// the viewport.
FRAME Scaled(const FRAME& f, int w, int h) {
  FRAME s = f;
  s.w = w;
  s.h = h;
  const float sx = static_cast<float>(w) / static_cast<float>(f.w), sy = static_cast<float>(h) / static_cast<float>(f.h);
  for (RECORDED_CALL& c : s.calls) {
    if (c.kind == RECORDED_CALL::Viewport) {
      c.viewport.dwX = static_cast<DWORD>(std::lround(c.viewport.dwX * sx));
      c.viewport.dwY = static_cast<DWORD>(std::lround(c.viewport.dwY * sy));
      // Start and width are rounded apart and could together pass the edge. Halving a width of 6,
      // x = 1 becomes 1 and width 5 becomes 3, so the width is cut to 3 - 1 = 2.
      c.viewport.dwWidth = std::min<DWORD>(static_cast<DWORD>(std::lround(c.viewport.dwWidth * sx)), w - c.viewport.dwX);
      c.viewport.dwHeight = std::min<DWORD>(static_cast<DWORD>(std::lround(c.viewport.dwHeight * sy)), h - c.viewport.dwY);
    }
    if (c.kind == RECORDED_CALL::Draw && (c.fvf & platform::d3d::D3DFVF_POSITION_MASK) == platform::d3d::D3DFVF_XYZRHW) {
      const DWORD stride = platform::d3d::FVFStride(c.fvf);
      for (DWORD i = 0; i < c.vertexCount; ++i) {
        // An XYZRHW vertex begins with x and y, so the first 8 bytes are changed and depth and the
        // rest stay. The copies avoid reading floats in place from a byte buffer.
        float xy[2];
        std::memcpy(xy, c.vertices.data() + static_cast<size_t>(i) * stride, 8);
        xy[0] *= sx;
        xy[1] *= sy;
        std::memcpy(c.vertices.data() + static_cast<size_t>(i) * stride, xy, 8);
      }
    }
  }
  return s;
}

}  // namespace frame_capture
