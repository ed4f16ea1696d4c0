// Spoken speech: the slots, speaking, the frame update, ending and skipping.
#include "app/sound/speech.h"

#include <cmath>

#include "app/base/game_clock.h"
#include "app/interactive/interactive_table.h"
#include "app/interactive/io_engine_part.h"
#include "app/localisation/localisation.h"
#include "app/sound/sound_layer.h"
#include "app/sound/speech_hooks.h"
#include "app/sound/speech_internal.h"
#include "platform/base/log.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"

// Runs spoken speech from a fixed array of slots. Speak claims a slot, fetches the text or picks a
// voice variant, starts the sample and derives the duration from its length. The frame update then
// applies a pending skip, keeps each voice and talk animation with its speaker, and releases the
// slots whose time is up. Release clears the whole slot, so a continuation must be copied out
// first and resumed afterwards. Expiry and EndForObject resume the waiting script; the Stop
// functions drop it.
SPEECH_SLOT ORV_SPEECH_Slots[SPEECH_SLOT_COUNT];
SPEECH_CONVERSATION ORV_SPEECH_Conversation;

namespace {

constexpr int kDefaultDuration = 2000;
constexpr int kShortestVoice = 500;
constexpr float kEyeHeight = -170.0f;
constexpr float kDegToRad = 0.017453292f;
constexpr size_t kSubtitleMax = 4096;

bool g_skip_request = false;

SPEECH_HOOKS& Sp() { return ORV_SPEECH_Hooks(); }
SOUND_HOOKS& Sv() { return ORV_SOUND_Hooks(); }

int GameTime() { return static_cast<int>(ORV_TIME_Get(true)); }

// The talk animation plays on the fourth layer.
constexpr int kTalkLayer = 3;

// The object has an animation at that index of its table.
bool HasAnimation(IO_RECORD* io, int index) {
  return index >= 0 && index < IO_ANIMATION_COUNT && IO_Engine(io)->animations[index] != nullptr;
}
// Its talk layer plays that animation, and not with the ended flag.
bool TalkLayerPlays(IO_RECORD* io, int index) {
  // This test must come first: an empty layer and a missing animation are both null and would
  // compare as equal.
  if (!HasAnimation(io, index)) return false;
  const IO_ENGINE_PART* e = IO_Engine(io);
  const ANIM_LAYER& talk = e->layers[kTalkLayer];
  return talk.cur_anim == e->animations[index] && !(talk.flags & ANIM_ENDED);
}

// The section's "string" from the localisation table, at most max_chars ("" when missing).
std::u16string Lookup(const std::string& section, size_t max_chars) {
  // The extra character holds the terminator; the resize below cuts the buffer back to the text
  // found, otherwise its size would stay at max_chars + 1.
  std::u16string text(max_chars + 1, u'\0');
  const std::u16string name = platform::strings::Latin1ToUtf16(section);
  ORV_LOCALISATION_Lookup(name.c_str(), "string", u"", text.data(), static_cast<int>(text.size()));
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

int CountValues(const std::string& section) {
  return ORV_LOCALISATION_CountValues(platform::strings::Latin1ToUtf16(section).c_str());
}

void Resume(const SPEECH_CONTINUATION& c) {
  // The object may have left the table while the speech was running, so its index is checked again
  // before the script gets it.
  if (c.script && c.io && ORV_INTERACTIVE_GetIndex(c.io) >= 0) Sp().resume_script(c.io, c.script, c.position);
}

// The variant of a speech without subtitle: 1..n, never the remembered one when there is
// a choice. The draw is clamped before the comparison, so a clamped draw cannot repeat.
// A generator stuck on one answer gets the next variant after a bounded number of draws.
int ChooseVariant(int n, int remembered) {
  constexpr int kMaxDraws = 64;
  int v = 1;
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    float r = static_cast<float>(platform::random::Rand()) / 32767.0f;
    // With n = 3, r = 0.1 rounds to 0 and is raised to 1, r = 0.5 gives 2 and r = 0.9 gives 3. A
    // count of 0 also ends as variant 1.
    v = static_cast<int>(std::lround(r * static_cast<float>(n)));
    if (v > n) v = n;
    if (v < 1) v = 1;
    if (n < 2 || v != remembered) return v;
  }
  // Reached only when n is at least 2, so the modulo cannot divide by zero. With n = 3, 1 becomes
  // 2 and 3 wraps to 1.
  return remembered % n + 1;
}

}  // namespace

bool ORV_SPEECH_IsConversationActor(IO_RECORD* io) {
  const int index = ORV_INTERACTIVE_GetIndex(io);
  const SPEECH_CONVERSATION& c = ORV_SPEECH_Conversation;
  // The index must be 0 or more, because an object without one would match the -1 that fills
  // unused actor entries.
  for (int i = 0; index >= 0 && i < c.actor_count && i < SPEECH_MAX_ACTORS; ++i)
    if (c.actors[i] == index) return true;
  return false;
}

// Does not reserve the slot: until the caller sets in_use, a second call returns the same one.
// Answers -1 when all are taken.
int ORV_SPEECH_FindFreeSlot() {
  for (int i = 0; i < SPEECH_SLOT_COUNT; ++i)
    if (!ORV_SPEECH_Slots[i].in_use) {
      ORV_SPEECH_Slots[i].camera.kind = 0;
      return i;
    }
  return -1;
}

int ORV_SPEECH_FindSlotOfObject(IO_RECORD* io) {
  for (int i = 0; i < SPEECH_SLOT_COUNT; ++i)
    if (ORV_SPEECH_Slots[i].in_use && ORV_SPEECH_Slots[i].speaker == io) return i;
  return -1;
}

// A slot that is free or out of range is ignored, so releasing twice does no harm.
void ORV_SPEECH_Release(int slot) {
  if (slot < 0 || slot >= SPEECH_SLOT_COUNT) return;
  SPEECH_SLOT& s = ORV_SPEECH_Slots[slot];
  if (!s.in_use) return;
  // The voice was created for this speech alone: delete it rather than keep it until the
  // library is cleaned, so that a long game does not pile up every line it ever spoke.
  if (s.sample != -1) ORV_SOUND_FreeSample(s.sample);
  if (s.speaker && ORV_INTERACTIVE_GetIndex(s.speaker) >= 0) Sp().stop_talk(s.speaker);
  s = SPEECH_SLOT{};
}

void ORV_SPEECH_StopForObject(IO_RECORD* io) {
  for (int i = 0; i < SPEECH_SLOT_COUNT; ++i)
    if (ORV_SPEECH_Slots[i].in_use && ORV_SPEECH_Slots[i].speaker == io) ORV_SPEECH_Release(i);
}

void ORV_SPEECH_EndForObject(IO_RECORD* io) {
  for (int i = 0; i < SPEECH_SLOT_COUNT; ++i) {
    if (!ORV_SPEECH_Slots[i].in_use || ORV_SPEECH_Slots[i].speaker != io) continue;
    SPEECH_CONTINUATION c = ORV_SPEECH_Slots[i].continuation;
    ORV_SPEECH_Release(i);
    Resume(c);
  }
}

void ORV_SPEECH_StopAll() {
  for (int i = 0; i < SPEECH_SLOT_COUNT; ++i) ORV_SPEECH_Release(i);
}

// Resets the records only: unlike StopAll, it deletes no sample and stops no talk animation.
void ORV_SPEECH_ClearAll() {
  for (SPEECH_SLOT& s : ORV_SPEECH_Slots) s = SPEECH_SLOT{};
}

// Returns the slot, or -1 for an empty name or when no slot is free. The third parameter is
// ignored.
int ORV_SPEECH_Speak(IO_RECORD* speaker, const std::string& name, int, int talk_animation, int flags) {
  if (name.empty()) return -1;
  int slot = ORV_SPEECH_FindFreeSlot();
  if (slot < 0) return -1;
  // Marked in use first: a continuation run just below that speaks takes another slot.
  ORV_SPEECH_Slots[slot] = SPEECH_SLOT{};
  ORV_SPEECH_Slots[slot].in_use = 1;
  // The new slot has no speaker yet, so this ends the object's earlier speech and not the one
  // being set up.
  if (speaker && ORV_SPEECH_FindSlotOfObject(speaker) >= 0) ORV_SPEECH_EndForObject(speaker);

  SPEECH_SLOT& s = ORV_SPEECH_Slots[slot];
  s.talk_animation = talk_animation;
  s.speaker = speaker;
  s.start = GameTime();
  s.duration = kDefaultDuration;
  s.flags = flags;
  s.sample = -1;
  s16* remembered = speaker ? &IO_Engine(speaker)->speech_variant : nullptr;
  if (!(flags & SPEECH_FLAG_NO_SUBTITLE)) {
    s.text = Lookup(name, kSubtitleMax);
    s.has_text = true;
    // Variants start at 1, so 0 leaves the next random choice unrestricted.
    if (remembered) *remembered = 0;
  }

  // Drops the first and last characters: "[hello]" becomes "hello". Variant 3 then plays "hello3",
  // while variant 1 adds no number.
  std::string sample_name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
  if (flags & SPEECH_FLAG_NO_SUBTITLE) {
    int v = ChooseVariant(CountValues(name), remembered ? *remembered : 0);
    if (remembered) *remembered = static_cast<s16>(v);
    if (v >= 2) sample_name += std::to_string(v);
  }
  bool detached = (flags & SPEECH_FLAG_DETACHED) != 0;
  s.sample = ORV_SOUND_PlayVoiceLine(sample_name.c_str(), detached ? nullptr : speaker);

  float length = ORV_SOUND_SampleLengthMs(s.sample);
  if (speaker && !detached && (IO_Engine(speaker)->object_flags & IO_NPC)) {
    float pitch = Sv().object_voice_pitch(speaker);
    // A higher pitch plays faster: 3000 ms at pitch 2.0 lasts 1500 ms. The test avoids dividing by
    // zero.
    if (pitch > 0) length /= pitch;
  }
  // Compared after the pitch correction: 800 ms at pitch 2.0 is 400 ms, below the limit, so the
  // slot lasts 2000 ms.
  s.duration = length < kShortestVoice ? kDefaultDuration : static_cast<int>(length);
  plog::Printf(plog::Level::Debug, "speech: %s in slot %d for %d ms (%s)", name.c_str(), slot, s.duration,
               s.sample >= 0 ? "voiced" : "no voice");

  if (ORV_SPEECH_Conversation.active && ORV_SPEECH_IsConversationActor(speaker)) ORV_SPEECH_Conversation.current_speaker = slot;
  return slot;
}

void ORV_SPEECH_SpeakAsCharacter(const std::string& name, IO_RECORD* speaker) {
  int slot = ORV_SPEECH_Speak(speaker, name, 1, SPEECH_TALK_ANIMATION, SPEECH_FLAG_NO_SUBTITLE);
  if (slot < 0) return;
  SPEECH_SLOT& s = ORV_SPEECH_Slots[slot];
  // The flag was needed only while Speak chose the variant. Clearing it now adds no subtitle,
  // since has_text stays false.
  s.flags = 0;
  s.camera = SPEECH_CAMERA{};
  s.continuation.script = nullptr;
  s.continuation.io = speaker;
  s.continuation.position = -1;
}

void ORV_SPEECH_RequestSkip() { g_skip_request = true; }

void ORV_SPEECH_ApplySkip() {
  if (!g_skip_request) return;
  for (SPEECH_SLOT& s : ORV_SPEECH_Slots)
    if (s.in_use && !(s.flags & SPEECH_FLAG_UNSKIPPABLE)) s.duration = 0;
  g_skip_request = false;
}

void ORV_SPEECH_UpdateFrame() {
  if (Sp().cinemascope_on() || Sp().player_controls_off()) ORV_SPEECH_ApplySkip();
  for (int i = 0; i < SPEECH_SLOT_COUNT; ++i) {
    SPEECH_SLOT& s = ORV_SPEECH_Slots[i];
    if (!s.in_use) continue;
    bool detached = (s.flags & SPEECH_FLAG_DETACHED) != 0;
    if (s.speaker) {
      if (!detached) ORV_SOUND_MoveSampleToObject(s.sample, s.speaker);
      // A player seen through their own eyes needs no talk animation, though the sample still
      // follows them.
      bool own_eyes = s.speaker == ORV_SOUND_PlayerObject() && ORV_SOUND_CameraIsPlayerEye();
      if (!own_eyes && !detached && ORV_INTERACTIVE_GetIndex(s.speaker) >= 0) {
        if (!HasAnimation(s.speaker, s.talk_animation)) {
          // Only the index changes in this frame; the default animation starts on the next update,
          // if the object has it.
          s.talk_animation = SPEECH_TALK_ANIMATION;
        } else if (!TalkLayerPlays(s.speaker, s.talk_animation)) {
          // Starts the animation again each time it ends, so the speaker keeps talking for as long
          // as the slot lasts.
          Sp().start_talk(s.speaker, s.talk_animation);
        }
      }
    }
    if (GameTime() >= s.start + s.duration) {
      SPEECH_CONTINUATION c = s.continuation;
      ORV_SPEECH_Release(i);
      Resume(c);  // a speech it starts in a later slot is handled later in this pass
    }
  }
  // Drawn after the expiry pass, when ended speeches have already lost their text.
  ORV_SPEECH_DrawSubtitles();
}

bool ORV_SPEECH_CameraForSlot(SPEECH_CAMERA_AIM* camera, int slot) {
  if (!camera || slot < 0 || slot >= SPEECH_SLOT_COUNT || !ORV_SPEECH_Slots[slot].speaker) return false;
  IO_RECORD* io = ORV_SPEECH_Slots[slot].speaker;
  SOUND_VEC p = IO_Engine(io)->position;
  float a = IO_Engine(io)->angles.y * kDegToRad;
  // Height grows downwards, so the negative offset raises the target. At the origin with angle 0,
  // the target is (0, -170, 0) and the camera stands at (0, 0, -100).
  camera->target = SOUND_VEC{p.x, p.y + kEyeHeight, p.z};
  camera->from = SOUND_VEC{p.x + std::sin(a) * 100.0f, p.y, p.z - std::cos(a) * 100.0f};
  return true;
}

void ORV_SPEECH_ResetCamera() {
  for (SPEECH_SLOT& s : ORV_SPEECH_Slots) s.camera = SPEECH_CAMERA{};
  ORV_SPEECH_Conversation = SPEECH_CONVERSATION{};
}

// Leaves the active flag and old actor indices in place; with a count of 0 the indices are no
// longer read.
void ORV_SPEECH_ResetConversation() {
  ORV_SPEECH_Conversation.actor_count = 0;
  ORV_SPEECH_Conversation.current_speaker = -1;
}
