// SPEAK (a speech of the object or the player, with its options, camera request and the
// rest of its line run when the speech ends) and SETPLAYERCONTROLS.
#include <cstring>
#include <string>

#include "app/base/player_record.h"
#include "app/sound/speech.h"
#include "app/sound/speech_hooks.h"
#include "app/sys/paths.h"
#include "engine/objects/object.h"
#include "engine/render/level_renderer.h"
#include "game/characters/player/player_avatar.h"
#include "game/objects/object_services.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/scripts/commands/script_speech_commands.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/table/objects.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

constexpr int MOOD_NEUTRAL = 30, MOOD_HAPPY = 31, MOOD_ANGRY = 32;
constexpr int SPEECH_SLOT_MARK = 1;  // SPEAK -u: the speech's mark, kept with its continuation

// The head of an object for the conversation camera: its mesh's "View_attach" point as the
// last drawing posed it, else the top of its collision cylinder (its height is negative,
// upwards from the feet).
void HeadOf(const IO_RECORD* io, float out[3]) {
  HOLVA_VEC3 at{io->position.x, io->position.y + io->physics.cyl.height, io->position.z};
  if (const HV3DOBJ* mesh = io->mesh) {
    const s32 v = HOLVA_GetActionPointVertex(mesh, "View_attach");
    if (v >= 0 && static_cast<size_t>(v) < mesh->vertexlist3.size()) at = mesh->vertexlist3[static_cast<size_t>(v)].pos;
  }
  out[0] = at.x, out[1] = at.y, out[2] = at.z;
}

// The request's numbers, slots 1 to 12: the start angles (1 to 3), the end angles (4 to 6)
// and the mode's six values (7 to 12).
void Numbers(SCRIPT_RUN& run, SPEECH_CAMERA* cam, int first, int count) {
  for (int k = 0; k < count; ++k) {
    const float v = run.NextNumber();
    const int slot = first + k;
    if (slot >= 1 && slot <= 3) cam->start_angles[slot - 1] = v;
    else if (slot >= 4 && slot <= 6) cam->end_angles[slot - 4] = v;
    else if (slot >= 7 && slot <= 12) cam->values[slot - 7] = v;
  }
}

IO_RECORD* NamedObject(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.NextValue(w);
  return SCRIPT_NamedObject(run.io, w);
}

// The camera request of SPEAK -c; false when the word names no camera.
bool ReadCamera(SCRIPT_RUN& run, IO_RECORD* speaker, bool player_speaks, SPEECH_CAMERA* cam) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  IO_RECORD* named = nullptr;
  if (ps::EqualsNoCase(w, "KEEP")) {
    cam->kind = 7;
    const HOLVA_VEC3& p = active_camera->transform.pos;
    cam->point_a[0] = p.x, cam->point_a[1] = p.y, cam->point_a[2] = p.z;
    const HOLVA_VEC3& a = active_camera->angle;
    cam->point_b[0] = a.x, cam->point_b[1] = a.y, cam->point_b[2] = a.z;
    return true;
  }
  if (ps::EqualsNoCase(w, "ZOOM")) {
    cam->kind = 1;
    for (int slot : {1, 2, 4, 5, 7, 8}) Numbers(run, cam, slot, 1);
    named = NamedObject(run);
  } else if (ps::EqualsNoCase(w, "CCCTALKER_L") || ps::EqualsNoCase(w, "CCCTALKER_R") ||
             ps::EqualsNoCase(w, "CCCLISTENER_L") || ps::EqualsNoCase(w, "CCCLISTENER_R")) {
    const bool talker = ps::EqualsNoCase(w, "CCCTALKER_L") || ps::EqualsNoCase(w, "CCCTALKER_R");
    const bool right = w[std::strlen(w) - 1] == 'R' || w[std::strlen(w) - 1] == 'r';
    cam->kind = (talker ? 2 : 4) + (right ? 1 : 0);
    named = NamedObject(run);
    Numbers(run, cam, 7, 2);
  } else if (ps::EqualsNoCase(w, "SIDE_L") || ps::EqualsNoCase(w, "SIDE") || ps::EqualsNoCase(w, "SIDE_R")) {
    cam->kind = ps::EqualsNoCase(w, "SIDE_L") ? 8 : 6;
    named = NamedObject(run);
    Numbers(run, cam, 7, 5);
  } else {
    return false;
  }
  cam->target = named;
  // ZOOM of the object's own speech looks at the speaker alone.
  const s32 listener = cam->kind != 1 || player_speaks ? ORV_INTERACTIVE_GetIndex(named) : -1;
  ORV_SPEECH_SetCameraTargets(cam, player_speaks ? ORV_INTERACTIVE_Get(0) : speaker, listener);
  return true;
}

// SPEAK [-tuphaoc [camera...]] text [words on the same line...]
s32 Speak(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  StrUpper(w);
  if (std::strcmp(w, "KILLALL") == 0) {
    ORV_SPEECH_StopAll();
    return SCRIPT_GO_ON;
  }
  int mood = MOOD_NEUTRAL, flags = 0;
  bool text_option = false, mark = false, player_speaks = false, has_camera = false;
  SPEECH_CAMERA camera;
  if (w[0] == '-') {
    text_option = ORV_SCRIPT_HasOption(w, 'T');
    mark = ORV_SCRIPT_HasOption(w, 'U');
    player_speaks = ORV_SCRIPT_HasOption(w, 'P');
    if (ORV_SCRIPT_HasOption(w, 'H')) mood = MOOD_HAPPY;
    if (ORV_SCRIPT_HasOption(w, 'A')) mood = MOOD_ANGRY;
    if (ORV_SCRIPT_HasOption(w, 'O')) flags |= SPEECH_FLAG_DETACHED;
    if (ORV_SCRIPT_HasOption(w, 'C')) {
      frame_slice = 0;  // the renderer's cycle restarts with the conversation camera
      has_camera = ReadCamera(run, run.io, player_speaks, &camera);
    }
    run.Next(w);
  }
  IO_RECORD* speaker = player_speaks ? ORV_INTERACTIVE_Get(0) : run.io;
  if (std::strcmp(w, "[]") == 0) {
    if (speaker) ORV_SPEECH_EndForObject(speaker);
    return SCRIPT_GO_ON;
  }
  const std::string text = ORV_SCRIPT_ValueAsText(w, run.script, run.io);
  if (text_option || !ORV_SPEECH_Hooks().cinemascope_on()) flags |= SPEECH_FLAG_NO_SUBTITLE;
  const int slot = ORV_SPEECH_Speak(speaker, text, 0, mood, flags);

  // The rest of the line waits for the end of the speech when it stands on the same line.
  const s32 next_at = run.pos;
  char next[SCRIPT_WORD_SIZE];
  newline_crossed = 0;
  const s32 after = ORV_SCRIPT_GetNextWord(run.script, next_at, next);
  const bool same_line = after >= 0 && newline_crossed == 0;
  newline_crossed = 0;
  if (!same_line || slot < 0) return SCRIPT_GO_ON;
  SPEECH_SLOT& s = ORV_SPEECH_Slots[slot];
  s.continuation.io = run.io;
  s.continuation.script = run.script;
  s.continuation.position = next_at;
  if (has_camera) s.camera = camera;
  if (mark) s.flags |= SPEECH_SLOT_MARK;
  run.pos = ORV_SCRIPT_SkipLine(run.script, next_at);
  return SCRIPT_GO_ON;
}

// SETPLAYERCONTROLS ON|other
s32 SetPlayerControls(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  IO_RECORD* saved = event_sender;
  event_sender = run.io;
  if (SCRIPT_IsOn(w)) {
    if (script_requests.player_controls_off) ORV_SCRIPT_PostEventToNPCs(SM_CONTROLS_ON, "");
    script_requests.player_controls_off = false;
  } else {
    if (!script_requests.player_controls_off) {
      ORV_PLAYER_ResetState(0);
      ORV_SCRIPT_PostEventToNPCs(SM_CONTROLS_OFF, "");
    }
    player.interface_flags &= static_cast<u16>(~0x40);
    script_requests.player_controls_off = true;
  }
  event_sender = saved;
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"SPEAK", Speak},
    {"SETPLAYERCONTROLS", SetPlayerControls},
};

}  // namespace

void SCRIPT_InstallSpeechCommands() { ORV_SCRIPT_AddCommands(kCommands); }

void ORV_SPEECH_SetCameraTargets(SPEECH_CAMERA* camera, const IO_RECORD* talker, s32 listener) {
  if (!camera) return;
  if (talker) HeadOf(talker, camera->point_a);
  if (const IO_RECORD* other = ORV_INTERACTIVE_ValidIONum(listener) ? ORV_INTERACTIVE_Get(listener) : nullptr)
    HeadOf(other, camera->point_b);
}

void ORV_SCRIPT_ResumeAfterSpeech(IO_RECORD* io, void* script, s32 position) {
  if (!ORV_INTERACTIVE_ValidIOAddress(io) || !script) return;
  ORV_SCRIPT_RunEvent(static_cast<SCRIPT_RECORD*>(script), SM_RESUME, "", io, nullptr, position);
}
