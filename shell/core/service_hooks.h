// The hooks of the lower layers that reach the game, the editor and the shell: start-up
// fills them before anything else runs. Main thread only.
#pragma once

#include "engine/scene/lights/lights.h"
#include "platform/d3d/d3d.h"

struct SCENE_LIGHT;

// Sound: the settings file's MISC keys and the external-camera switch. Speech: the object
// index, the interface's cinemascope, the scripts' controls switch and the editor's
// "Hide Speech" option. Scene files: their lights go to the static light table, the tile
// lists are rebuilt after a multi-scene load. Scene load: the level file's scene folder is
// converted or read from its fast scene, the static lights move with the scene's offset, the
// background's vertex normals are smoothed after a conversion. Background passes: the object
// drawing.
void KREPA_InstallServiceHooks();

// A scene file's light as a static light record: its flag bytes (exists, type, treat,
// selected), position, colour, fall-off and intensity, with the derived fields computed.
LIGHT_RECORD KREPA_SceneLightRecord(const SCENE_LIGHT& light);

// The display's device changed (null: it went away): the object loaders restore their
// textures on it, and the bump mode follows the "bump" setting on the new device.
void KREPA_DeviceChanged(platform::d3d::IDirect3DDevice7* device);
