// The commands that stage a scene: the scripted cameras and the conversation, cinematics and
// their borders, the screen shake, the world fade and the zone's atmosphere.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/base/game_clock.h"
#include "app/files/lookup.h"
#include "app/sound/sound_layer.h"
#include "app/sound/speech.h"
#include "app/sys/paths.h"
#include "engine/render/atmosphere.h"
#include "engine/render/level_renderer.h"
#include "game/objects/object_hooks.h"
#include "game/objects/object_services.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/scripts/commands/script_staging.h"
#include "game/objects/scripts/script.h"
#include "game/objects/table/objects.h"
#include "platform/strings/strings.h"

// The handlers here read their arguments word by word from the running script and turn them into
// requests that the frame step acts on later, or pass them straight to the object hooks, the sound
// layer or the atmosphere. Camera commands fill camera_control, script_requests or the running
// object's own camera data. An argument is read before the object it applies to is checked, so a
// command that has no effect still leaves the reader at the next command. The words are known to
// scripts once SCRIPT_InstallStagingCommands has run.
CAMERA_CONTROL camera_control;
PREPARED_CINEMATIC prepared_cinematic;

void ORV_SCRIPT_ForgetStagedObject(const IO_RECORD* io) {
  if (!io) return;
  // Path and data were taken from the same object, so the whole record is reset and the view
  // returns to the player's.
  if (camera_control.camera == io) camera_control = CAMERA_CONTROL{};
  // The steering camera is kept as an index, so it has to be looked up for the comparison. Call
  // this while the object still has its place in the table; afterwards the index would no longer
  // lead to it.
  if (script_requests.script_camera > 0 && ORV_INTERACTIVE_Get(script_requests.script_camera) == io)
    script_requests.script_camera = -1;
}

namespace {

namespace ps = platform::strings;

constexpr float FOCAL_MIN = 100, FOCAL_MAX = 800;

// Null when the running object has no camera data; the callers then drop the value they have read.
CAMERA_STATE* CameraOf(const SCRIPT_RUN& run) {
  CAMERA_DATA* data = IO_Camera(run.io);
  return data ? &data->cam : nullptr;
}

// CAMERAACTIVATE NONE | name
s32 CameraActivate(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.NextValue(w);
  // The renderer's cycle starts afresh with the next frame (a camera named: with this one).
  frame_slice = -1;
  if (ps::EqualsNoCase(w, "NONE")) {
    // Clearing the flags is enough to give the view back. The pointers stay until another camera
    // is named or their object is forgotten.
    camera_control.flags = 0;
    return SCRIPT_GO_ON;
  }
  // Set before the lookup, so an unknown name restarts the cycle too, while the camera in control
  // stays as it was.
  frame_slice = 0;
  IO_RECORD* io = SCRIPT_NamedObject(run.io, w);
  if (CAMERA_DATA* data = IO_Camera(io)) {
    camera_control.flags |= CAMERA_CONTROL_SCRIPTED;
    camera_control.camera = io;
    camera_control.path = io->use_path;
    camera_control.data = data;
  }
  return SCRIPT_GO_ON;
}

// CAMERACONTROL ON | other
s32 CameraControl(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  const s32 index = SCRIPT_IsOn(w) ? ORV_INTERACTIVE_GetIndex(run.io) : -1;
  // Index 0 is the player's and -1 means no object; both are stored as -1. A word other than ON
  // clears the request, whichever object made it.
  script_requests.script_camera = index > 0 ? index : -1;
  return SCRIPT_GO_ON;
}

// CAMERASMOOTHING value
s32 CameraSmoothing(SCRIPT_RUN& run) {
  const float v = run.NextNumber();
  if (CAMERA_STATE* cam = CameraOf(run)) cam->smoothing = v;
  return SCRIPT_GO_ON;
}

// CAMERAFOCAL value, kept within 100 to 800.
s32 CameraFocal(SCRIPT_RUN& run) {
  const float v = run.NextNumber();
  // A value of 50 is stored as 100 and 1200 as 800.
  if (CAMERA_STATE* cam = CameraOf(run)) cam->transform.focal = std::clamp(v, FOCAL_MIN, FOCAL_MAX);
  return SCRIPT_GO_ON;
}

// CAMERATRANSLATETARGET x y z
s32 CameraTranslateTarget(SCRIPT_RUN& run) {
  HOLVA_VEC3 v;
  // Separate statements fix the reading order; as arguments of one call the three reads could
  // happen in any order.
  v.x = run.NextNumber();
  v.y = run.NextNumber();
  v.z = run.NextNumber();
  if (CAMERA_STATE* cam = CameraOf(run)) cam->target_offset = v;
  return SCRIPT_GO_ON;
}

// CONVERSATION [-digit] ON | other [names...]
s32 Conversation(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  int count = 0;
  if (w[0] == '-') {
    // The largest digit counts, not the number as a whole: "-2" gives 2 and "-13" gives 3. The
    // result is at most 9, so actors must have room for nine.
    for (const char* c = w + 1; *c; ++c)
      if (*c >= '1' && *c <= '9') count = std::max(count, *c - '0');
    run.Next(w);
  }
  SPEECH_CONVERSATION& c = ORV_SPEECH_Conversation;
  c.active = std::strcmp(w, "ON") == 0;
  // Names are read only after ON with a count. ON without one activates the conversation and keeps
  // the actors set before.
  if (!c.active || count == 0) return SCRIPT_GO_ON;
  c.actor_count = count;
  for (int k = 0; k < count; ++k) {
    char name[SCRIPT_WORD_SIZE];
    run.NextValue(name);
    c.actors[k] = SCRIPT_NamedIndex(run.io, name);
  }
  return SCRIPT_GO_ON;
}

// CINE [-p] KILL | PLAY | name
s32 Cine(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  bool preload = false;
  if (w[0] == '-') {
    preload = ORV_SCRIPT_HasOption(w, 'P');
    run.Next(w);
  }
  if (ps::EqualsNoCase(w, "KILL")) {
    prepared_cinematic = PREPARED_CINEMATIC{};
    ORV_OBJECTS_Hooks().stop_cinematic();
  } else if (ps::EqualsNoCase(w, "PLAY")) {
    // PLAY uses the preload switch stored with the name, so an option written before PLAY itself
    // changes nothing. The name is not cleared here.
    if (prepared_cinematic.name.empty()) return SCRIPT_GO_ON;
    ORV_TIME_Hold();
    ORV_OBJECTS_Hooks().play_cinematic(prepared_cinematic.name.c_str(), prepared_cinematic.preload);
  } else if (*w && PathStaysBelow(w)) {
    const std::string file = std::string(w) + ".cin";
    if (PAK_FileExists(std::string(PAK_RootPrefix()) + "Graph\\interface\\illustrations\\" + file))
      prepared_cinematic = PREPARED_CINEMATIC{file, preload};
  }
  return SCRIPT_GO_ON;
}

// The sliding option of CINEMASCOPE and PLAYERINTERFACE: S as the option word's second character.
bool Slides(const char* option) { return option[0] == '-' && (option[1] == 's' || option[1] == 'S'); }

// CINEMASCOPE [-s] ON | other
s32 Cinemascope(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  bool slide = false;
  if (w[0] == '-') {
    slide = Slides(w);
    run.Next(w);
  }
  ORV_OBJECTS_Hooks().set_cinemascope(SCRIPT_IsOn(w), slide);
  return SCRIPT_GO_ON;
}

// QUAKE intensity duration period: the values replace a shake in progress.
s32 Quake(SCRIPT_RUN& run) {
  const float intensity = run.NextNumber();
  const float duration = run.NextNumber();
  const float period = run.NextNumber();
  ORV_OBJECTS_Hooks().add_screen_shake(intensity, SCRIPT_Whole(duration), period, 1);
  return SCRIPT_GO_ON;
}

// WORLDFADE OUT duration red green blue | IN duration
s32 WorldFade(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  const bool out = ps::EqualsNoCase(w, "OUT");
  // An unknown word ends the command before any number is read.
  if (!out && !ps::EqualsNoCase(w, "IN")) return SCRIPT_GO_ON;
  const float duration = std::round(run.NextNumber());
  float colour[3] = {0, 0, 0};
  if (out)
    for (float& c : colour) c = run.NextNumber();
  // OUT passes -1 and IN passes 1. IN reads no colour, so "WORLDFADE IN 1000" passes 1, 1000 and
  // black.
  ORV_OBJECTS_Hooks().start_world_fade(out ? -1 : 1, duration, colour);
  return SCRIPT_GO_ON;
}

// ZONEPARAM STACK | UNSTACK | [-options] RGB r g b | [-options] ZCLIP depth | [-options] AMBIANCE name
s32 ZoneParam(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  if (ps::EqualsNoCase(w, "STACK")) {
    ORV_ATMOSPHERE_Stack();
    return SCRIPT_GO_ON;
  }
  if (ps::EqualsNoCase(w, "UNSTACK")) {
    ORV_ATMOSPHERE_Unstack();
    return SCRIPT_GO_ON;
  }
  // The option word is skipped without being looked at.
  if (w[0] == '-') run.Next(w);
  if (ps::EqualsNoCase(w, "RGB")) {
    for (float& c : DesiredAtmosphere.fog_colour) c = run.NextNumber();
    // The flag marks the colour as wanted. The bits add up: RGB followed by ZCLIP leaves both set,
    // and each form replaces only its own value.
    DesiredAtmosphere.flags |= ATMOSPHERE_WANT_COLOUR;
  } else if (ps::EqualsNoCase(w, "ZCLIP")) {
    DesiredAtmosphere.clip_depth = run.NextNumber();
    DesiredAtmosphere.flags |= ATMOSPHERE_WANT_DEPTH;
  } else if (ps::EqualsNoCase(w, "AMBIANCE")) {
    char name[SCRIPT_WORD_SIZE];
    run.NextValue(name);
    if (PathStaysBelow(name)) ORV_SOUND_SwitchAmbiance(name, 0, 1.0f);
  }
  return SCRIPT_GO_ON;
}

}  // namespace

void SCRIPT_InstallStagingCommands() {
  // Static, so the entries stay valid after the call whether the registry copies them or refers to
  // them.
  static const SCRIPT_COMMAND kCommands[] = {
      {"CAMERAACTIVATE", CameraActivate},
      {"CAMERACONTROL", CameraControl},
      {"CAMERASMOOTHING", CameraSmoothing},
      {"CAMERAFOCAL", CameraFocal},
      {"CAMERATRANSLATETARGET", CameraTranslateTarget},
      {"CONVERSATION", Conversation},
      {"CINE", Cine},
      {"CINEMASCOPE", Cinemascope},
      {"QUAKE", Quake},
      {"WORLDFADE", WorldFade},
      {"ZONEPARAM", ZoneParam},
  };
  ORV_SCRIPT_AddCommands(kCommands);
}
