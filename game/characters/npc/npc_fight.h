// A character's fight animations (drawing and putting away its weapon, the strike cycle,
// sidesteps and dodges) and its head look, run by the per-character update each frame.
// Main thread only. Covers npc_fight.cpp, npc_fight_moves.cpp and npc_look.cpp.
#pragma once

struct IO_RECORD;
struct BODY_LOOK_RECORD;

// The fight state machine, once a frame: stance moves, dodges, casting, and the weapon
// layer's readying, strikes and putting away; reach is the character's fighting reach.
void ORV_NPC_DecideStrike(IO_RECORD* io, float reach);
// The player's weapon layer plays a blow of its weapon kind, or holds one charged for more
// than 300 ms (a bow never counts).
bool ORV_NPC_IsPlayerStriking();
// Layer 1 takes the wait of the character's weapon class when it plays none of the class's
// animations (nothing while its weapon is being drawn or put away).
void ORV_NPC_KeepFightReady(IO_RECORD* io);
// A finished animation of layer 1 that is not an ACTION animation is taken off the layer.
void ORV_NPC_StopWeaponLayer(IO_RECORD* io);
// A finished layer 0: an ACTION animation gives way to WAIT, a sidestep or a step back to
// FIGHT_WAIT.
void ORV_NPC_EndFightMoves(IO_RECORD* io);
// Plays the movement animation on the layer when the character can make that move where it
// stands (ORV_NPC_CanPlayMove): the animation's last-frame movement, turned by the heading,
// is a free cylinder move that ends within 20 units of the starting height.
void ORV_NPC_PlayFightMove(IO_RECORD* io, const char* animation, int layer);
bool ORV_NPC_CanPlayMove(IO_RECORD* io, const char* animation);

// The head look. The record (allocated once, kept in the character's data) names the mesh's
// "head", "neck", "chest" and "belt" groups (-1 each when missing) with their angles at 0,
// and zeroes the look angle and the sway speed; null for objects that are not characters.
BODY_LOOK_RECORD* ORV_NPC_CreateBodyLookRecord(IO_RECORD* io);
// Turns the look angle (at most 120 degrees either way) toward the target position, the head
// and neck following it up to 45 x the stare factor.
void ORV_NPC_FaceTarget(IO_RECORD* io);
// With behaviour LOOK_AROUND, a target farther than 150 and layer 0 empty: the head and
// upper body sway from side to side, turning back past 30 degrees.
void ORV_NPC_LookAround(IO_RECORD* io);
// The turned groups lose a third of their yaw each frame; the sway stops.
void ORV_NPC_HeadAtRest(IO_RECORD* io);
