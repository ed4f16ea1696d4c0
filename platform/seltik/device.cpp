// Set-up, the output device (a sound card or the loopback), switches, the update tick.
#include <cstdlib>
#include <cstring>

#include "platform/base/log.h"
#include "platform/seltik/internal.h"
#include "platform/seltik/loopback.h"

namespace platform::seltik {
namespace detail {

// Opens and closes the output and drives what must happen over time. Init tries a sound card, then
// an OpenAL Soft loopback device that renders to memory; MakeContext and DestroyContext also serve
// a change of format. Tick advances fades and refills voices: sklUpdate calls it directly, and
// RenderSlices calls it before each slice. The helpers work on the one shared state and expect the
// public call above them to hold the lock.
State& S() {
  static State* state = new State;  // never destroyed: the audio thread may outlive statics
  return *state;
}

namespace {

constexpr u32 kRenderSlice = 256;  // frames rendered between two ticks (about 12 ms)

LPALCLOOPBACKOPENDEVICESOFT p_loopback_open = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT p_format_supported = nullptr;
LPALCRENDERSAMPLESSOFT p_render = nullptr;

bool EnvSet(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

// Either variable is enough, but the value must match exactly: ORV_HEADLESS set to "true" does not
// count.
bool WantHeadless() { return EnvSet("ORV_HEADLESS", "1") || EnvSet("SDL_AUDIODRIVER", "dummy"); }

// The loopback functions belong to an extension, so they are looked up at run time and the output
// is given up if one is absent.
bool LoadLoopback() {
  if (p_render) return true;
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  p_loopback_open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  p_format_supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  p_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  return p_loopback_open && p_format_supported && p_render;
}

ALCenum LoopbackChannels(const sklFormat& f) { return f.channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT; }
ALCenum LoopbackType(const sklFormat& f) { return f.bits == 8 ? ALC_UNSIGNED_BYTE_SOFT : ALC_SHORT_SOFT; }

// Makes the context for the open device in the state's format.
bool MakeContext() {
  State& s = S();
  // The list holds pairs of key and value and must end with the 0 pushed below, or OpenAL would
  // read past it.
  std::vector<ALCint> attrs = {ALC_FREQUENCY, static_cast<ALCint>(s.format.frequency)};
  if (alcIsExtensionPresent(s.device, "ALC_SOFT_HRTF")) attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
  bool efx = s.efx_allowed && alcIsExtensionPresent(s.device, "ALC_EXT_EFX");
  // One send per source is enough, since there is a single reverb slot.
  if (efx) attrs.insert(attrs.end(), {ALC_MAX_AUXILIARY_SENDS, 1});
  if (s.loopback) {
    // A loopback device renders only in formats it supports, so ask before creating the context. A
    // sound card is merely given the frequency as a wish.
    if (!p_format_supported(s.device, s.format.frequency, LoopbackChannels(s.format), LoopbackType(s.format)))
      return false;
    attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, LoopbackChannels(s.format), ALC_FORMAT_TYPE_SOFT,
                               LoopbackType(s.format)});
  }
  attrs.push_back(0);
  s.context = alcCreateContext(s.device, attrs.data());
  if (!s.context) return false;
  if (!alcMakeContextCurrent(s.context)) {
    alcDestroyContext(s.context);
    s.context = nullptr;
    return false;
  }
  // Recorded before ApplyListener, which reads it to decide whether the unit factor can be set.
  s.efx = efx;
  ApplyListener();
  return true;
}

void DestroyContext() {
  State& s = S();
  if (!s.context) return;
  // Sources and reverb objects are released while the context is still current, since OpenAL calls
  // have no effect without one. Sound buffers belong to the device and outlive the context, which
  // lets sklSetOutputFormat replace it without loading the samples again.
  StopAllVoices();
  if (!s.free_sources.empty()) alDeleteSources(static_cast<ALsizei>(s.free_sources.size()), s.free_sources.data());
  s.free_sources.clear();
  s.sources_made = 0;
  FreeReverb();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(s.context);
  s.context = nullptr;
}

bool OpenDevice() {
  State& s = S();
  // Cleared before the first try, because MakeContext would otherwise ask a sound card for
  // loopback attributes.
  s.loopback = false;
  if (!WantHeadless()) {
    s.device = alcOpenDevice(nullptr);
    if (s.device && MakeContext()) return true;
    // A device that opened but gave no context is closed before falling back to memory.
    if (s.device) alcCloseDevice(s.device);
    s.device = nullptr;
    plog::Once("seltik.no-device", "seltik: no sound device; rendering to memory");
  }
  if (!LoadLoopback()) return false;
  s.device = p_loopback_open(nullptr);
  if (!s.device) return false;
  s.loopback = true;
  if (MakeContext()) return true;
  alcCloseDevice(s.device);
  s.device = nullptr;
  return false;
}

sklError Init(bool allow_efx) {
  auto lock = Lock();
  State& s = S();
  // sklClean takes the lock again while it is held here, so the lock has to be re-entrant.
  if (s.initialised) sklClean();
  s.efx_allowed = allow_efx;
  s.frames_rendered = 0;
  // A clock taken by sklLoopbackTakeClock stays taken across sklClean and a new Init; a claim made
  // only by rendering does not.
  s.render_claimed = s.clock_taken;
  s.started_at = s.last_free_run = std::chrono::steady_clock::now();
  if (!OpenDevice()) {
    plog::Printf(plog::Level::Warn, "seltik: cannot open any output");
    return SKL_ERROR_DEVICE;
  }
  s.initialised = true;
  return SKL_OK;
}

// Works in short slices so that fades and refills keep pace with the sound: 600 frames become 256,
// 256 and 88, with a tick before each. The buffer must hold all the frames in the output format.
void RenderSlices(void* out, u32 frames) {
  State& s = S();
  u32 frame_bytes = s.format.channels * (s.format.bits / 8);
  u8* p = static_cast<u8*>(out);
  while (frames) {
    u32 n = frames < kRenderSlice ? frames : kRenderSlice;
    Tick();
    p_render(s.device, p, static_cast<ALCsizei>(n));
    s.frames_rendered += n;
    p += static_cast<size_t>(n) * frame_bytes;
    frames -= n;
  }
}

}  // namespace

// On the loopback, time is counted in rendered frames, so fades follow the sound and not the wall
// clock: 11025 frames at 22050 Hz are 500 ms.
double NowMs() {
  State& s = S();
  if (s.loopback) return static_cast<double>(s.frames_rendered) * 1000.0 / s.format.frequency;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.started_at).count();
}

// Fades go first, so a voice stopped by a finished fade-out is not refilled for nothing.
void Tick() {
  State& s = S();
  TickAmbiances(NowMs());
  for (auto& [id, sample] : s.samples) {
    RefillVoice(&sample.voice);
    ReclaimIfDone(&sample.voice);
  }
  for (auto& [id, amb] : s.ambiances)
    for (Track& t : amb.tracks) {
      RefillVoice(&t.voice);
      ReclaimIfDone(&t.voice);
    }
}

void CloseDevice() {
  State& s = S();
  DestroyContext();
  if (s.device) alcCloseDevice(s.device);
  s.device = nullptr;
  s.loopback = false;
}

// The negated test also catches NaN, which becomes 0.
float ClampUnit(float v) {
  if (!(v >= 0.0f)) return 0.0f;
  return v > 1.0f ? 1.0f : v;
}

// Cuts a long name to fit and always ends it with a NUL: "forest" with size 4 gives "for".
void CopyName(const std::string& name, char* out, u32 size) {
  if (!out || size == 0) return;
  size_t n = name.size() < size - 1 ? name.size() : size - 1;
  std::memcpy(out, name.data(), n);
  out[n] = 0;
}

}  // namespace detail

using namespace detail;

sklError sklInit(HWND) { return Init(true); }
sklError sklInitForceNoEAX(HWND) { return Init(false); }

sklError sklClean() {
  auto lock = Lock();
  State& s = S();
  for (auto& [id, sample] : s.samples) StopVoice(&sample.voice);
  for (auto& [id, amb] : s.ambiances)
    for (Track& t : amb.tracks) StopVoice(&t.voice);
  // Freeing sounds makes OpenAL calls, so it needs the context that CloseDevice destroys further
  // down.
  if (s.context) {
    for (auto& [id, sample] : s.samples) FreeSound(&sample.sound);
    for (auto& [id, amb] : s.ambiances)
      for (Track& t : amb.tracks) FreeSound(&t.sound);
  }
  s.samples.clear();
  s.ambiances.clear();
  s.mixers.clear();
  s.environments.clear();
  s.environment = -1;
  ClosePacks();
  CloseDevice();
  // Paths, switches and format return to their defaults, so a caller must set them again after the
  // next Init. The file source and the id counter are left alone, so old ids are not handed out
  // again.
  s.enabled = 0;
  s.root.clear();
  s.sample_path.clear();
  s.ambiance_path.clear();
  s.environment_path.clear();
  s.unit_factor = 1.0f;
  s.rolloff = 1.0f;
  s.listener_position = sklVector{};
  s.listener_front = sklVector{0, 0, 1};
  s.listener_up = sklVector{0, 1, 0};
  s.stream_limit = 0;
  s.format = sklFormat{};
  s.initialised = false;
  return SKL_OK;
}

sklError sklUpdate() {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  if (s.loopback && !s.render_claimed) {
    // Nobody listens: consume the elapsed time as a sound card would, at most a second.
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - s.last_free_run).count();
    s.last_free_run = now;
    // After a pause of 3 seconds only 1000 ms are rendered, 22050 frames at 22050 Hz, so a long
    // stall does not cause a long catch-up.
    u32 frames = static_cast<u32>((ms > 1000.0 ? 1000.0 : ms) * s.format.frequency / 1000.0);
    // Holds one slice and is overwritten each time round, as the sound is thrown away.
    std::vector<u8> scratch(static_cast<size_t>(kRenderSlice) * s.format.channels * (s.format.bits / 8));
    while (frames) {
      u32 n = frames < kRenderSlice ? frames : kRenderSlice;
      RenderSlices(scratch.data(), n);
      frames -= n;
    }
  }
  Tick();
  return SKL_OK;
}

// Asking for reverb without EFX changes no switch at all. If the reverb objects cannot be made,
// only the reverb bit is taken back and the other requested flags stay on.
sklError sklEnable(u32 flags) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  if ((flags & SKL_FLAG_REVERB) && !s.efx) return SKL_ERROR_DEVICE;
  s.enabled |= flags;
  if (flags & SKL_FLAG_REVERB) {
    ApplyReverb();
    if (!ReverbOn()) {
      s.enabled &= ~SKL_FLAG_REVERB;
      return SKL_ERROR_DEVICE;
    }
    RefreshAll();
  }
  return SKL_OK;
}

sklError sklDisable(u32 flags) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  s.enabled &= ~flags;
  if (flags & SKL_FLAG_REVERB) {
    ApplyReverb();
    RefreshAll();
  }
  return SKL_OK;
}

bool sklIsEnabled(u32 flag) {
  auto lock = Lock();
  State& s = S();
  // Every bit asked for must be on, and a flag of 0 gives false.
  return s.initialised && flag && (s.enabled & flag) == flag;
}

sklError sklSetOutputFormat(const sklFormat* format) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  if (!format || format->frequency < 8000 || format->frequency > 192000 || (format->bits != 8 && format->bits != 16) ||
      (format->channels != 1 && format->channels != 2))
    return SKL_ERROR;
  sklFormat old = s.format;
  DestroyContext();
  s.format = *format;
  if (!MakeContext()) {
    // The old format is put back so that sound can go on, but the caller still gets an error
    // because the requested format was refused.
    s.format = old;
    if (!MakeContext()) return SKL_ERROR_DEVICE;
    return SKL_ERROR_DEVICE;
  }
  // The reverb objects went with the old context and are built anew.
  if (s.enabled & SKL_FLAG_REVERB) ApplyReverb();
  return SKL_OK;
}

sklError sklSetStreamLimit(u32 limit) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  S().stream_limit = limit;
  return SKL_OK;
}

bool sklIsLoopback() {
  auto lock = Lock();
  return S().initialised && S().loopback;
}

sklFormat sklGetOutputFormat() {
  auto lock = Lock();
  return S().format;
}

// Stops sklUpdate from rendering on its own, so that sklLoopbackRender alone moves the time. May
// be called before Init, which keeps the claim.
void sklLoopbackTakeClock() {
  auto lock = Lock();
  S().clock_taken = S().render_claimed = true;
}

sklError sklLoopbackRender(void* out, u32 frames) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised || !s.loopback || !out) return SKL_ERROR_NOT_READY;
  s.render_claimed = true;
  RenderSlices(out, frames);
  return SKL_OK;
}

}  // namespace platform::seltik
