// The mixer tree: volumes multiply down the tree; pause and stop reach every voice below.
#include <cmath>

#include "platform/seltik/internal.h"

namespace platform::seltik {
namespace detail {

namespace {
// Keeps the mixers as a tree linked by parent identifiers, and answers questions about one by
// walking from it up to the root. A change of volume, parent or pause flag is stored first;
// RefreshAll then works out gain and pause afresh for the voices that hold a source. Stopping
// works from the other end, testing the mixer of each sample and ambiance with MixerUnder. The
// walks take no lock themselves, so the public calls hold Lock() around them.
Mixer* Find(s32 id) {
  auto it = S().mixers.find(id);
  return it == S().mixers.end() ? nullptr : &it->second;
}
}  // namespace

// Multiplies volumes on the way up: 0.5 under a parent at 0.8 gives 0.4.
float MixerGain(s32 mixer) {
  float g = 1.0f;
  // The tree has no cycles (refused when parents are set); the bound is a second guard.
  for (size_t depth = 0; mixer != -1 && depth <= S().mixers.size(); ++depth) {
    Mixer* m = Find(mixer);
    if (!m) break;
    g *= m->volume;
    mixer = m->parent;
  }
  return g;
}

bool MixerPaused(s32 mixer) {
  for (size_t depth = 0; mixer != -1 && depth <= S().mixers.size(); ++depth) {
    Mixer* m = Find(mixer);
    if (!m) break;
    if (m->paused) return true;
    mixer = m->parent;
  }
  return false;
}

// A mixer counts as under itself, while -1 is under nothing because the walk ends before
// comparing.
bool MixerUnder(s32 mixer, s32 ancestor) {
  for (size_t depth = 0; mixer != -1 && depth <= S().mixers.size(); ++depth) {
    if (mixer == ancestor) return true;
    Mixer* m = Find(mixer);
    if (!m) break;
    mixer = m->parent;
  }
  return false;
}

}  // namespace detail

using namespace detail;

s32 sklCreateMixer() {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return -1;
  s32 id = s.next_id++;
  s.mixers[id] = Mixer{};
  return id;
}

sklError sklSetMixerParent(s32 mixer, s32 parent) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Mixer* m = Find(mixer);
  // Refuses a parent that already sits below this mixer, which would close a loop: with A under B,
  // B cannot go under A, nor A under itself. A parent of -1 passes.
  if (!m || (parent != -1 && !Find(parent)) || MixerUnder(parent, mixer)) return SKL_ERROR;
  m->parent = parent;
  RefreshAll();
  return SKL_OK;
}

sklError sklSetMixerVolume(s32 mixer, float volume) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Mixer* m = Find(mixer);
  if (!m) return SKL_ERROR;
  m->volume = ClampUnit(volume);
  RefreshAll();
  return SKL_OK;
}

sklError sklGetMixerVolume(s32 mixer, float* volume) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Mixer* m = Find(mixer);
  if (!m || !volume) return SKL_ERROR;
  *volume = m->volume;
  return SKL_OK;
}

sklError sklMixerStop(s32 mixer) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  if (!Find(mixer)) return SKL_ERROR;
  for (auto& [id, sample] : s.samples)
    if (MixerUnder(sample.mixer, mixer)) StopVoice(&sample.voice);
  for (auto& [id, amb] : s.ambiances)
    if (MixerUnder(amb.mixer, mixer)) StopAmbianceNow(amb);
  return SKL_OK;
}

namespace {
sklError SetPaused(s32 mixer, bool paused) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Mixer* m = Find(mixer);
  if (!m) return SKL_ERROR;
  // Only this mixer's own flag changes, so after a parent resumes, voices under a child that is
  // itself paused stay paused.
  m->paused = paused;
  RefreshAll();
  return SKL_OK;
}
}  // namespace

sklError sklMixerPause(s32 mixer) { return SetPaused(mixer, true); }
sklError sklMixerResume(s32 mixer) { return SetPaused(mixer, false); }

}  // namespace platform::seltik
