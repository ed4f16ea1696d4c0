// The authoring animation reader (".pxa", versions 2014 and 2015 on). Every count and size
// is checked against the file before it is used.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/base/error_boxes.h"
#include "app/sound/sound_layer.h"
#include "engine/animation/animation.h"
#include "platform/base/le.h"
#include "platform/base/refusal.h"

namespace {
// The bytes of one group record: key 4, skipped 8, rotation 16, translation 12 and zoom 12.
constexpr size_t kGroupRecord = 52;

// A sample name may only name a file of the sound folders: no climbing, drive or root.
bool SafeSampleName(std::string_view n) {
  // The empty name has to be refused first, because the next line reads its first character.
  if (n.empty() || n.find("..") != std::string_view::npos || n.find(':') != std::string_view::npos) return false;
  return n[0] != '\\' && n[0] != '/';
}

HOLVA_QUAT ReadWxyz(le::ByteReader& r) {
  // The file stores w first. Declarators are evaluated from left to right, so their order here is
  // the read order and must not change.
  const float w = r.f32(), x = r.f32(), y = r.f32(), z = r.f32();
  return {x, y, z, w};
}

// Missing values of a key: from the nearest earlier and later keys that carry one, weighted
// by the keys' time differences; zero when either is missing.
template <typename T, typename Has, typename Get>
void FillMissing(HVAnim* a, const std::vector<u8>& present, Has, Get get, int components) {
  const s32 n = a->nb_key_frames;
  for (s32 i = 0; i < n; i++) {
    if (present[i]) continue;
    // Both searches look at present, which is not updated here, so a filled value never serves as
    // the source for another key.
    s32 m = -1, o = -1;
    for (s32 k = i - 1; k >= 0 && m < 0; k--)
      if (present[k]) m = k;
    for (s32 k = i + 1; k < n && o < 0; k++)
      if (present[k]) o = k;
    // The key keeps its default: no translation, or the identity rotation (0, 0, 0, 1).
    if (m < 0 || o < 0) continue;
    const float span = a->frames[o].time - a->frames[m].time;
    // For keys at frames 0, 1 and 4 with the middle one missing, the later key weighs 0.25 and the
    // earlier 0.75. If both sources share one time, the earlier is taken whole.
    const float w_later = span > 0 ? (a->frames[i].time - a->frames[m].time) / span : 0.0f;
    const float w_earlier = 1 - w_later;
    float* dst = get(a->frames[i]);
    const float* e = get(a->frames[m]);
    const float* l = get(a->frames[o]);
    for (int c = 0; c < components; c++) dst[c] = l[c] * w_later + e[c] * w_earlier;
  }
}
}  // namespace

// The key frames hold sample identifiers that deleting the record would not give back, so they are
// released first.
void HOLVA_FreeAnimation(HVAnim* anim) {
  if (!anim) return;
  for (const ANIM_FRAME& f : anim->frames) ORV_SOUND_FreeSample(f.sample);
  delete anim;
}

HVAnim* PraxaToHolva(const u8* buffer, size_t size, const char* path, const char** why) {
  const platform::Refusal refusal(why);
  auto refuse = [&](const char* what) { return refusal.Give<HVAnim*>(what, nullptr); };
  constexpr const char* kKeysPastEnd = "its key frames run past its end";
  // From here on the whole header is known to be present, including the three counts that fill its
  // last 12 bytes.
  if (!buffer || size < PXA_HEADER_SIZE) return refuse("it is too short for an animation's header");
  le::ByteReader r(buffer, size);
  r.skip(20);
  const u32 version = r.u32_();
  if (version < PXA_MIN_VERSION) {
    char text[400];
    std::snprintf(text, sizeof text, "\nInvalid PXA Version !!!\n%s  %d", path ? path : "", static_cast<int>(version));
    ShowErrorBox("PraxaToHolva", text, 0);
    return refuse("its version is older than this program reads");
  }
  r.seek(280);
  const s32 frames = r.s32_(), ng = r.s32_(), nk = r.s32_();
  if (!r.ok() || ng < 0 || nk < 0) return refuse("its group or key count is damaged");
  // Both sizes equal the fixed fields read per key below; the newer layout has 256 bytes more. A
  // change to those reads has to be matched here.
  const size_t key_header = version < 2015 ? 32 : 288;
  // Each key needs at least its header, its group records and its sound marker and tail.
  const u64 least = static_cast<u64>(key_header) + static_cast<u64>(ng) * kGroupRecord + 8;
  // Dividing avoids an overflow that nk * least could cause. With 10 groups in the newer layout a
  // key needs 288 + 520 + 8 = 816 bytes, so 8160 remaining bytes admit 10 keys. This stands before
  // the arrays are sized from the counts.
  if (nk > 0 && static_cast<u64>(nk) > r.remaining() / least) return refuse(kKeysPastEnd);
  // Without keys the file's size puts no bound on the groups, yet voidgroups still gets one byte
  // for each.
  if (nk == 0 && ng > 1 << 20) return refuse("its group count is damaged");

  std::unique_ptr<HVAnim> a(new HVAnim());
  a->nb_groups = ng;
  a->nb_key_frames = nk;
  a->frames.assign(nk, ANIM_FRAME{});
  a->groups.assign(static_cast<size_t>(nk) * ng, ANIM_GROUP_TRANSFORM{});
  a->voidgroups.assign(ng, 0);
  std::vector<u8> has_t(nk, 0), has_r(nk, 0);
  auto fail = [&]() -> HVAnim* {
    // Samples loaded for earlier keys must be released too, which the unique_ptr's plain delete
    // would not do. release() hands over the record so that it is not deleted twice.
    HOLVA_FreeAnimation(a.release());
    return refuse(kKeysPastEnd);
  };
  for (s32 k = 0; k < nk; k++) {
    ANIM_FRAME& f = a->frames[k];
    s32 tp, rp, mp;
    f.num_frame = r.s32_();
    f.flag = r.s32_();
    if (version < 2015) {
      f.master_key_frame = r.s32_();
      r.skip(4);
    } else {
      r.skip(256);
      f.master_key_frame = r.s32_();
      r.skip(4);
    }
    tp = r.s32_();
    rp = r.s32_();
    mp = r.s32_();
    r.skip(4);
    // Frame 24 becomes 1000 ms. The clamp keeps the later conversion to whole milliseconds within
    // 32 bits.
    f.time = std::clamp(static_cast<float>(f.num_frame) * ANIM_MS_PER_FRAME, -ANIM_MAX_TIME, ANIM_MAX_TIME);
    // The value blocks are in the file only when their marker is 1. Braced initialisers are
    // evaluated in order, so x, y and z follow the file.
    if (tp == 1) {
      f.translate = {r.f32(), r.f32(), r.f32()};
      has_t[k] = 1;
    }
    if (rp == 1) {
      r.skip(8);
      f.quat = ReadWxyz(r);
      has_r[k] = 1;
    }
    if (mp == 1) r.skip(16);
    // One check covers all of this key's group records, so the loop reads them without testing
    // each.
    if (!r.have(static_cast<size_t>(ng) * kGroupRecord)) return fail();
    for (s32 g = 0; g < ng; g++) {
      ANIM_GROUP_TRANSFORM& t = a->groups[static_cast<size_t>(k) * ng + g];
      t.key = r.s32_();
      r.skip(8);
      t.quat = ReadWxyz(r);
      t.translate = {r.f32(), r.f32(), r.f32()};
      t.zoom = {r.f32(), r.f32(), r.f32()};
    }
    const s32 marker = r.s32_();
    if (marker != -1) {
      if (!r.have(256)) return fail();
      const char* name = reinterpret_cast<const char*>(r.here());
      // The name may fill all 256 bytes without a terminator, so its length is bounded.
      const std::string sample(name, strnlen(name, 256));
      r.skip(256);
      const s32 data = r.s32_();
      // A negative size would turn into a huge one as size_t, so it is refused before the skip.
      // The embedded sound data is passed over; the sample is loaded by name.
      if (!r.ok() || data < 0 || !r.skip(static_cast<size_t>(data))) return fail();
      // A refused name leaves the sample at -1, and the animation still loads.
      if (SafeSampleName(sample)) f.sample = ORV_SOUND_LoadSample(sample.c_str());
    }
    r.skip(4);
    if (!r.ok()) return fail();
  }
  // This waits until every key is read, because a gap needs the next later key as well as the
  // earlier one.
  FillMissing<HOLVA_VEC3>(a.get(), has_t, 0, [](ANIM_FRAME& f) { return &f.translate.x; }, 3);
  FillMissing<HOLVA_QUAT>(a.get(), has_r, 0, [](ANIM_FRAME& f) { return &f.quat.x; }, 4);
  for (ANIM_FRAME& f : a->frames) f.f_translate = f.f_rotate = 1;
  for (s32 g = 0; g < ng; g++) {
    bool still = true;
    for (s32 k = 0; k < nk && still; k++) {
      const ANIM_GROUP_TRANSFORM& t = a->groups[static_cast<size_t>(k) * ng + g];
      // Still means exactly the identity in every key; a constant offset already counts as moving.
      // With no keys at all, each group is marked still.
      still = t.translate.x == 0 && t.translate.y == 0 && t.translate.z == 0 && t.quat.x == 0 && t.quat.y == 0 &&
              t.quat.z == 0 && t.quat.w == 1 && t.zoom.x == 0 && t.zoom.y == 0 && t.zoom.z == 0;
    }
    a->voidgroups[g] = still ? 1 : 0;
  }
  // The length comes from the header's frame count, not from the last key: 48 frames give 2000 ms.
  // A zero or negative count ends up as 1 below.
  a->anim_time = std::min(static_cast<float>(frames) * ANIM_MS_PER_FRAME, ANIM_MAX_TIME);
  if (!(a->anim_time >= 1)) a->anim_time = 1;
  return a.release();
}
