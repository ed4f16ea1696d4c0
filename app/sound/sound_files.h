// The sound layer's files: data files through the file lookup, the audio library's packs
// through the archive reader, loose files through the game-path file system. Main thread,
// like the rest of the sound layer.
#pragma once

#include <string>
#include <vector>

#include "platform/seltik/seltik.h"

bool ORV_SOUND_LoadGameFile(const std::string& path, std::vector<u8>* out);
bool ORV_SOUND_GameFileExists(const std::string& path);
const SELTIK::sklFileSource* ORV_SOUND_LibraryFiles();
// Every environment file name: the files of "sfx\environment\" in "<root>sfx.pak" (game
// configuration), else the loose "<root>sfx\environment\*.sef".
void ORV_SOUND_ListEnvironments(const std::string& root, std::vector<std::string>* names);
