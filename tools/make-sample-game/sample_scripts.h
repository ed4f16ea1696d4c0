// The sample game's class scripts: one ".osl" beside each model the builder makes (chest,
// door, lever, sword, potion, key and the humanoid body), as Latin-1 bytes ending in a line
// feed, with the handlers each must have. The builder reads every script back through the
// game's word reader and handler positions, and runs its initialisation, before it writes it.
// Deterministic.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

struct SAMPLE_SCRIPT {
  std::string path;  // beside its model, relative to the game directory
  std::vector<u8> bytes;
  std::vector<s32> handlers;  // the events it must answer
};

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildScripts();
// A script beside a model below graph\obj3d\interactive\ (model without extension).
SAMPLE_SCRIPT SAMPLE_MakeScript(const std::string& model, const std::vector<s32>& handlers, const std::string& text);
// Reads the script back as the game will: every word up to its last line feed, each handler
// found where "ON <event>" is followed by "{"; then runs its ON INIT and ON INITEND on a bare
// object, where a script error (a SCRIPT ERROR line) or a refusal fails. False with a
// message otherwise.
bool SAMPLE_CheckScript(const SAMPLE_SCRIPT& script, std::string* error);
