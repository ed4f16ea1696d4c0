// What the speech asks of the layers above it beside the sound layer's hooks
// (app/sound/sound_hooks.h): the scripts, the objects' talk animations, the object table, the
// interface's cinemascope, the scripts' controls switch and the editor's "Hide Speech" option.
// Filled by KREPA_FillHookTables (shell/core/hook_tables.cpp). By default no script resumes,
// no object talks, no object is found and every switch is off. Main thread only.
#pragma once

#include "app/base/hook_table.h"
#include "app/sound/sound_hooks.h"

struct SPEECH_HOOKS {
  // Resumes `script` for `io` at `position` (event 255, empty parameter).
  void (*resume_script)(IO_RECORD* io, void* script, s32 position) = [](IO_RECORD*, void*, s32) {};
  int (*object_index)(IO_RECORD* io) = [](IO_RECORD*) { return -1; };  // in the object table, -1 when not there

  // The talk animation on the fourth layer.
  bool (*has_animation)(IO_RECORD* io, int index) = [](IO_RECORD*, int) { return false; };
  // Playing it (and not with layer flag 8).
  bool (*layer_plays)(IO_RECORD* io, int index) = [](IO_RECORD*, int) { return false; };
  void (*start_talk)(IO_RECORD* io, int index) = [](IO_RECORD*, int) {};  // stamps the times, sets the layer
  void (*stop_talk)(IO_RECORD* io) = [](IO_RECORD*) {};  // when the layer has one: stamp and clear

  bool (*cinemascope_on)() = [] { return false; };
  float (*cinemascope_opening)() = [] { return 0.0f; };  // 0..100
  bool (*player_controls_off)() = [] { return false; };
  bool (*hide_speech)() = [] { return false; };
};
SPEECH_HOOKS& ORV_SPEECH_Hooks();
