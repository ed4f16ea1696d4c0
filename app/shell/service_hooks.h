// The hooks of the lower layers that reach the game, the editor and the shell: start-up
// fills them before anything else runs. Main thread only.
#pragma once

// Sound: the settings file's MISC keys and the external-camera switch. Speech: the object
// index, the interface's cinemascope, the scripts' controls switch and the editor's
// "Hide Speech" option. The level file's scene load: the level's scene folder converted or
// read from its fast scene by the engine's scene load, the scene path and offset it reads.
void KREPA_InstallServiceHooks();
