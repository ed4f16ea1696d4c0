// The room-to-room walking distances of a level with rooms, measured by the pathfinder over
// a graph of room centres and portal points. Main thread only.
#pragma once

// Frees the old table; with a portal set, fills a new one: for every pair of rooms that are
// not neighbours, the length of the shortest way from the first room's centre through the
// portals up to the last portal point, with its first and last portal point. Neighbouring
// rooms and a room to itself get -1.
void HOLVA_ComputeRoomDistances();
