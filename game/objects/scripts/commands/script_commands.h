// What the script command files share among themselves: the installers the registry calls,
// and the readers most commands use. Only this folder's command files include it.
#pragma once

#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_run.h"

// Each command file's installer, called once by the registry (script_registry.cpp).
void SCRIPT_InstallFlowCommands();      // control flow, conditions, arithmetic, TIMER
void SCRIPT_InstallVariableCommands();  // S: variables, events, timers and the listings
void SCRIPT_InstallPropertyCommands();  // S: object properties
void SCRIPT_InstallItemCommands();      // an item's modifiers and stack size
void SCRIPT_InstallAnimationCommands(); // PLAYANIM, LOADANIM, FORCEANIM, FORCEANGLE
void SCRIPT_InstallSpeechCommands();    // SPEAK, SETPLAYERCONTROLS
void SCRIPT_InstallInventoryCommands(); // the player, items used up, equipping, INVENTORY
void SCRIPT_InstallObjectCommands();    // objects: existence, position, links
void SCRIPT_InstallModelCommands();     // objects: mesh, tweaks, halo
void SCRIPT_InstallWorldCommands();     // teleports, collisions, physics, blocking, attractors, paths
void SCRIPT_InstallPathCommands();      // SETPATH: an object follows a path of the level
void SCRIPT_InstallStagingCommands();   // cameras, conversation, cinematics, shake, fade, atmosphere
void SCRIPT_InstallSoundCommands();     // ambiances, samples, spoken lines, the interface, endings
void SCRIPT_InstallZoneCommands();      // SETCONTROLLEDZONE
void SCRIPT_InstallEffectCommands();    // SPECIALFX
void SCRIPT_InstallCharacterCommands(); // SPELLCAST, SPAWN, SETTARGET, arming, STEALNPC
void SCRIPT_InstallFightCommands();     // weapons, magic, damage and life of characters
void SCRIPT_InstallBehaviourCommands(); // BEHAVIOR, PATHFIND, TARGETPLAYERPOS and two accepted no-ops

// Reads IF's operands and operator and answers whether the condition holds.
bool SCRIPT_Condition(SCRIPT_RUN& run);

// The words ON and OFF of the switch commands, compared without regard to case; ON or YES
// for the switches that take either.
bool SCRIPT_IsOn(const char* word);
bool SCRIPT_IsOff(const char* word);
bool SCRIPT_IsOnOrYes(const char* word);
// The running object's kind data, null for another kind or without an object.
inline ITEM_DATA* SCRIPT_Item(const SCRIPT_RUN& run) { return IO_Item(run.io); }
inline NPC_DATA* SCRIPT_Npc(const SCRIPT_RUN& run) { return IO_Npc(run.io); }
inline FIX_DATA* SCRIPT_Fix(const SCRIPT_RUN& run) { return IO_Fix(run.io); }
// A number read by a command, truncated toward zero (held to 32 bits).
s32 SCRIPT_Whole(float value);
