// Speech: the 100 spoken-speech slots (a voice sample at the speaker, its talk animation,
// a subtitle in the cinemascope band, the conversation camera's parameters and the script
// that resumes when it ends), the skip request, and the nine on-screen speech lines.
//
// The tables are owned here and live for the whole run. Main thread only. Covers speech.cpp and
// speech_lines.cpp.
#pragma once

#include <string>

#include "app/sound/sound_hooks.h"
#include "platform/base/types.h"

constexpr int SPEECH_SLOT_COUNT = 100;
constexpr int SPEECH_LINE_COUNT = 9;
constexpr int SPEECH_TALK_ANIMATION = 30;

// Slot flags.
constexpr int SPEECH_FLAG_UNSKIPPABLE = 1;
constexpr int SPEECH_FLAG_DETACHED = 2;     // no position, no animation
constexpr int SPEECH_FLAG_NO_SUBTITLE = 4;  // a random variant, no text

struct SPEECH_CONTINUATION {
  IO_RECORD* io = nullptr;
  void* script = nullptr;  // the script record that resumes (owned by the scripts)
  s32 position = 0;        // the text position to resume at
};

struct SPEECH_CAMERA {
  int kind = 0;  // 0 none, 1..8
  float start_angles[3] = {};
  float end_angles[3] = {};
  float values[6] = {};
  IO_RECORD* target = nullptr;
  float point_a[3] = {};
  float point_b[3] = {};
};

struct SPEECH_SLOT {
  int in_use = 0;
  s32 sample = -1;
  int talk_animation = 0;
  int flags = 0;
  int start = 0;     // ms of game time
  int duration = 0;  // ms
  float scroll_offset = 0;
  int scroll_elapsed = 0;
  float scroll_part = 0;
  std::u16string text;
  bool has_text = false;
  IO_RECORD* speaker = nullptr;
  SPEECH_CONTINUATION continuation;
  SPEECH_CAMERA camera;
};

constexpr size_t SPEECH_NAME_MAX = 63;
constexpr size_t SPEECH_TEXT_MAX = 4095;
struct SPEECH_LINE {
  int start = 0;  // 0 = free
  int duration = 0;
  u32 colour = 0;
  std::string speaker;  // at most 63 characters
  std::u16string text;    // at most 4095 characters
  IO_RECORD* io = nullptr;
};

extern SPEECH_SLOT ORV_SPEECH_Slots[SPEECH_SLOT_COUNT];
extern SPEECH_LINE ORV_SPEECH_Lines[SPEECH_LINE_COUNT];

// The conversation, filled by the scripts' conversation command.
constexpr int SPEECH_MAX_ACTORS = 10;
struct SPEECH_CONVERSATION {
  bool active = false;
  int actor_count = 0;
  int actors[SPEECH_MAX_ACTORS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // object-table indices
  int current_speaker = -1;  // slot
};
extern SPEECH_CONVERSATION ORV_SPEECH_Conversation;

// Spoken speech.
int ORV_SPEECH_Speak(IO_RECORD* speaker, const std::string& name, int unused, int talk_animation, int flags);
void ORV_SPEECH_SpeakAsCharacter(const std::string& name, IO_RECORD* speaker);
int ORV_SPEECH_FindFreeSlot();
int ORV_SPEECH_FindSlotOfObject(IO_RECORD* io);
void ORV_SPEECH_Release(int slot);
void ORV_SPEECH_StopForObject(IO_RECORD* io);
void ORV_SPEECH_EndForObject(IO_RECORD* io);
void ORV_SPEECH_StopAll();
void ORV_SPEECH_ClearAll();
void ORV_SPEECH_UpdateFrame();
void ORV_SPEECH_RequestSkip();  // Escape during cinemascope
void ORV_SPEECH_ApplySkip();
// The conversation camera: aims from 100 units in front of the speaker at its eyes.
struct SPEECH_CAMERA_AIM {
  SOUND_VEC from;
  SOUND_VEC target;
};
bool ORV_SPEECH_CameraForSlot(SPEECH_CAMERA_AIM* camera, int slot);
void ORV_SPEECH_ResetConversation();
// The speech camera at rest: no slot asks for a camera move and no conversation runs (the
// full reset).
void ORV_SPEECH_ResetCamera();

// On-screen lines.
int ORV_SPEECH_ShowLine(IO_RECORD* speaker, const std::u16string& text, int duration);
void ORV_SPEECH_DropOldestLine();
void ORV_SPEECH_ClearLines();
void ORV_SPEECH_InitLines();
void ORV_SPEECH_DrawLines();
void ORV_SPEECH_RenderLines();
bool ORV_SPEECH_LinesAfterEmpty(int index);
