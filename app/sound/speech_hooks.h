// What the speech asks of the layers above it beside the sound layer's hooks
// (app/sound/sound_hooks.h): the scripts, the starting and stopping of a talk animation (the
// animation code stamps the pose), the interface's cinemascope, the scripts' controls switch
// and the editor's "Hide Speech" option. The speaker's table index, animation table and talk
// layer it reads from the object table and the speaker's engine part
// (app/interactive/io_engine_part.h). Filled by KREPA_FillHookTables
// (shell/core/hook_tables.cpp). By default no script resumes, no talk animation starts or
// stops and every switch is off. Main thread only.
#pragma once

#include "app/base/hook_table.h"
#include "app/sound/sound_hooks.h"

struct SPEECH_HOOKS {
  // Resumes `script` for `io` at `position` (event 255, empty parameter).
  void (*resume_script)(IO_RECORD* io, void* script, s32 position) = [](IO_RECORD*, void*, s32) {};

  // The talk animation on the fourth layer.
  void (*start_talk)(IO_RECORD* io, int index) = [](IO_RECORD*, int) {};  // stamps the times, sets the layer
  void (*stop_talk)(IO_RECORD* io) = [](IO_RECORD*) {};  // when the layer has one: stamp and clear

  bool (*cinemascope_on)() = [] { return false; };
  float (*cinemascope_opening)() = [] { return 0.0f; };  // 0..100
  bool (*player_controls_off)() = [] { return false; };
  bool (*hide_speech)() = [] { return false; };
};
SPEECH_HOOKS& ORV_SPEECH_Hooks();
