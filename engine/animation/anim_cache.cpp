// The animation cache: 900 slots keyed by path, numbered alternatives, lock counts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/files/lookup.h"
#include "app/interactive/interactive_table.h"
#include "app/interactive/io_engine_part.h"
#include "app/sys/paths.h"
#include "engine/animation/animation.h"
#include "platform/base/log.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"

// A slot is in use exactly when its path is not empty; the searches and loops below test nothing
// else.
ANIM_CACHE_SLOT anim_cache[ANIM_CACHE_SLOTS];

namespace {
constexpr s32 kWeights[15] = {100, 20, 15, 12, 8, 6, 5, 4, 3, 2, 2, 1, 1, 1, 1};
// Alternatives from index 14 on share the last weight, 1.
s32 Weight(s32 i) { return kWeights[i < 14 ? i : 14]; }

// The file converted, with its size; null when it is missing, or cannot be read or converted
// (then named in the log with the reason).
HVAnim* LoadFile(const char* path, s32* size) {
  // A missing file gives null without a log line, since the search for numbered alternatives
  // normally ends on one.
  if (!PAK_FileExists(path)) return nullptr;
  size_t n = 0;
  void* data = PAK_FileLoadMalloc(path, &n);
  if (!data) {
    plog::Printf(plog::Level::Warn, "animation: %s is refused: it cannot be read", path);
    return nullptr;
  }
  const char* why = nullptr;
  HVAnim* a = PraxaToHolva(static_cast<const u8*>(data), n, path, &why);
  std::free(data);
  if (!a) plog::Printf(plog::Level::Warn, "animation: %s is refused: %s", path, why ? why : "it cannot be converted");
  *size = static_cast<s32>(n);
  return a;
}
}  // namespace

void HOLVA_ClearAnimationCache() {
  // Only resets the slots: the animations they point to are not freed here, so
  // HOLVA_FreeAllAnimations has to come first if any are loaded.
  for (ANIM_CACHE_SLOT& s : anim_cache) s = ANIM_CACHE_SLOT();
}

ANIM_CACHE_SLOT* HOLVA_FindAnimation(const char* path) {
  if (!path || !*path) return nullptr;
  for (ANIM_CACHE_SLOT& s : anim_cache)
    if (s.path[0] && platform::strings::EqualsNoCase(s.path, path)) return &s;
  return nullptr;
}

s32 HOLVA_AddAnimAlternative(ANIM_CACHE_SLOT* slot, const char* path) {
  if (!slot || !slot->path[0] || !path || !PAK_FileExists(path)) return 0;
  s32 size = 0;
  HVAnim* a = LoadFile(path, &size);
  if (!a) return 0;
  // anims, sizes and alt_nb grow together, so one index serves both vectors.
  slot->anims.push_back(a);
  slot->sizes.push_back(size);
  slot->alt_nb++;
  return 1;
}

// Each successful call takes one lock, to be given back with HOLVA_UnlockAnimation. A path already
// cached, compared without case, reads no file. Null also means that the path is too long, no slot
// is free or the file failed to load.
ANIM_CACHE_SLOT* HOLVA_LoadAnimation(const char* path) {
  if (!path || !*path || std::strlen(path) >= ANIM_PATH_SIZE) return nullptr;
  if (ANIM_CACHE_SLOT* s = HOLVA_FindAnimation(path)) {
    s->locks++;
    return s;
  }
  ANIM_CACHE_SLOT* slot = nullptr;
  for (ANIM_CACHE_SLOT& s : anim_cache)
    if (!s.path[0]) {
      slot = &s;
      break;
    }
  if (!slot) return nullptr;
  s32 size = 0;
  HVAnim* a = LoadFile(path, &size);
  if (!a) return nullptr;
  slot->anims = {a};
  slot->sizes = {size};
  // The path is written only once the file has loaded, so a failed load leaves the slot free.
  platform::strings::CopyBounded(slot->path, sizeof slot->path, path);
  slot->locks = 1;
  slot->alt_nb = 1;
  std::string base = path;
  const std::string ext = PathExtension(base);
  base.resize(base.size() - ext.size());
  // WAIT2.pxa, WAIT3.pxa ... until the first that is missing (16-bit count).
  for (int n = 2; n < 32767; n++) {
    char alt[ANIM_PATH_SIZE + 16];
    std::snprintf(alt, sizeof alt, "%s%d.pxa", base.c_str(), n);
    if (!HOLVA_AddAnimAlternative(slot, alt)) break;
  }
  return slot;
}

// Every candidate gets its own draw, scaled to the sum of the weights, and is taken when its
// weight exceeds it. With two alternatives the total is 120: the first needs a draw below 100, the
// second one below 20. The passes repeat until one succeeds; with at least two alternatives there
// is always one other than current.
s32 HOLVA_PickAnimAlternative(const ANIM_CACHE_SLOT* slot, s32 current) {
  if (!slot || slot->alt_nb <= 1) return 0;
  const s32 n = slot->alt_nb;
  s32 total = 0;
  for (s32 i = 0; i < n; i++) total += Weight(i);
  for (;;)
    for (s32 i = 0; i < n; i++) {
      const float x = static_cast<float>(platform::random::Rand()) / 32767.0f * static_cast<float>(total);
      if (static_cast<float>(Weight(i)) > x && i != current) return i;
    }
}

// At zero locks the animation stays cached, ready for the next load, until
// HOLVA_FreeUnusedAnimations runs.
void HOLVA_UnlockAnimation(ANIM_CACHE_SLOT* slot) {
  if (slot && slot->locks > 0) slot->locks--;
}

// Frees whatever the lock count says. locks and alt_nb keep their old values until
// HOLVA_LoadAnimation sets them again for a new path.
void HOLVA_FreeAnimationSlot(s32 index) {
  if (index < 0 || index >= ANIM_CACHE_SLOTS) return;
  ANIM_CACHE_SLOT& s = anim_cache[index];
  for (HVAnim*& a : s.anims) {
    HOLVA_FreeAnimation(a);
    a = nullptr;
  }
  // Swapping with an empty vector gives the storage back too, which clear() would not.
  std::vector<HVAnim*>().swap(s.anims);
  std::vector<s32>().swap(s.sizes);
  s.path[0] = 0;
}

void HOLVA_FreeUnusedAnimations() {
  for (s32 i = 0; i < ANIM_CACHE_SLOTS; i++)
    if (anim_cache[i].path[0] && anim_cache[i].locks == 0) HOLVA_FreeAnimationSlot(i);
}

// The visitor gets the address of each frame's sample, so it can replace the value in place.
void HOLVA_ForEachAnimationSample(void (*visit)(s32* sample, void* ctx), void* ctx) {
  for (ANIM_CACHE_SLOT& slot : anim_cache) {
    if (!slot.path[0]) continue;
    for (HVAnim* anim : slot.anims)
      if (anim)
        for (ANIM_FRAME& frame : anim->frames) visit(&frame.sample, ctx);
  }
}

void HOLVA_FreeAllAnimations() {
  for (s32 i = 0; i < ANIM_CACHE_SLOTS; i++)
    if (anim_cache[i].path[0]) HOLVA_FreeAnimationSlot(i);
}

namespace {
// The object lets go of every animation of its table; its layers play nothing after.
void ForgetObjectAnimations(IO_RECORD* io) {
  IO_ENGINE_PART* e = IO_Engine(io);
  for (ANIM_CACHE_SLOT*& slot : e->animations)
    if (slot) {
      HOLVA_UnlockAnimation(slot);
      slot = nullptr;
    }
  for (ANIM_LAYER& l : e->layers) l = ANIM_LAYER{0, 0, 0, 0, 0, 0, 0, 0, 0};
}
}  // namespace

void HOLVA_ReloadAllAnimations() {
  // Objects let go first, because their tables point at slots whose animations are about to be
  // freed.
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) ForgetObjectAnimations(io);
  for (s32 i = 0; i < ANIM_CACHE_SLOTS; i++) {
    if (!anim_cache[i].path[0]) continue;
    char path[ANIM_PATH_SIZE];
    // The path is copied out because freeing the slot empties it. The reload takes the first free
    // slot, which is this one or a lower one, so the loop never meets the same animation twice.
    std::memcpy(path, anim_cache[i].path, sizeof path);
    HOLVA_FreeAnimationSlot(i);
    HOLVA_LoadAnimation(path);
  }
}

// Each line gives a running number from 1, the slot index, the path, the summed file sizes, the
// locks and the alternatives beyond the first. Files of 1000, 500 and 500 bytes show as size 2000,
// Alt 2. Either pointer may be null.
s32 HOLVA_DumpAnimationCache(std::string* text, s32* total) {
  if (text) text->clear();
  if (total) *total = 0;
  s32 lines = 0;
  for (s32 i = 0; i < ANIM_CACHE_SLOTS; i++) {
    const ANIM_CACHE_SLOT& s = anim_cache[i];
    if (!s.path[0]) continue;
    s32 size = 0;
    for (s32 z : s.sizes) size += z;
    char head[32], tail[96];
    std::snprintf(head, sizeof head, "%3d[%3d] ", lines + 1, i);
    std::snprintf(tail, sizeof tail, " size %d Locks %d Alt %d\r\n", size, s.locks, s.alt_nb - 1);
    if (text) *text += std::string(head) + s.path + tail;
    if (total) *total += size;
    lines++;
  }
  return lines;
}

// The result is zero for a null slot, an index out of range or an animation without frames.
void HOLVA_GetLastFrameTranslation(const ANIM_CACHE_SLOT* slot, s32 alt, HOLVA_VEC3* out) {
  if (!out) return;
  *out = {0, 0, 0};
  if (!slot || alt < 0 || alt >= static_cast<s32>(slot->anims.size())) return;
  const HVAnim* a = slot->anims[alt];
  if (!a || a->frames.empty()) return;
  *out = a->frames.back().translate;
}
