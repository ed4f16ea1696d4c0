// The level's named path nodes: a table of a fixed count that the level file fills and the
// editor places, names and links (each node keeps 12 links by index, with the linked nodes'
// names as the level file stores them). Operations on nodes that do not exist do nothing.
// Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

constexpr s32 NODE_LINKS = 12;
constexpr s32 NODE_NAME_SIZE = 64;

struct PATH_NODE {
  s16 exists = 0;
  s16 selected = 0;
  char name[NODE_NAME_SIZE] = {};
  s32 links[NODE_LINKS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  char link_names[NODE_LINKS][NODE_NAME_SIZE] = {};
  HOLVA_VEC3 position{};
};

extern PATH_NODE* path_nodes;
extern s32 path_node_count;

void ORV_NODES_Init(s32 count);  // at least 1 node, all cleared
void ORV_NODES_Release();
// Empties the slot; unless keep_links, the nodes it links to forget their links back to it.
void ORV_NODES_Clear(s32 index, bool keep_links);
void ORV_NODES_ClearAll();
s32 ORV_NODES_FindFree();                   // -1 when full
s32 ORV_NODES_FindByName(const char* name);  // exact name (case counts), -1 when none
bool ORV_NODES_NameExists(const char* name);
// "NODE_%08d" with the index; while taken, random numbers from 0 to 10^8 replace the index.
void ORV_NODES_MakeUniqueName(s32 index);
void ORV_NODES_ResolveLinks();  // link names into indices (-1 for an absent name)
void ORV_NODES_Select(s32 index);
void ORV_NODES_UnselectAll();
void ORV_NODES_MoveSelected(const HOLVA_VEC3& offset);
void ORV_NODES_DeleteSelected();
s32 ORV_NODES_Count();  // existing nodes
bool ORV_NODES_IsLinked(s32 a, s32 b);
void ORV_NODES_AddLink(s32 a, s32 b);     // into a's first empty link; a full list stays
void ORV_NODES_RemoveLink(s32 a, s32 b);  // a's first link to b
void ORV_NODES_LinkPair(s32 a, s32 b);
void ORV_NODES_UnlinkPair(s32 a, s32 b);
