// The level's path nodes.
#include "game/objects/table/path_nodes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/random/random.h"

// Holds the nodes in one heap array where the index identifies a node and `exists` marks a slot in
// use. Links are one-way indices with -1 for an empty entry, so a two-way connection is stored
// once in each node. Init comes first; loaded link names become indices only through ResolveLinks.
// After Release the count is 0 and the loops over the table do nothing.
PATH_NODE* path_nodes = nullptr;
s32 path_node_count = 0;

namespace {

bool first_clear = true;  // the fresh table holds no links to forget

bool Exists(s32 i) { return path_nodes && i >= 0 && i < path_node_count && path_nodes[i].exists; }

}  // namespace

void ORV_NODES_Init(s32 count) {
  delete[] path_nodes;
  // A count of 0 or less still gives one slot, so the table is never empty after Init.
  path_node_count = count < 1 ? 1 : count;
  path_nodes = new PATH_NODE[path_node_count];
  first_clear = true;
  ORV_NODES_ClearAll();
}

void ORV_NODES_Release() {
  delete[] path_nodes;
  path_nodes = nullptr;
  path_node_count = 0;
}

// Works on a slot whether or not its node exists, as ClearAll needs.
void ORV_NODES_Clear(s32 index, bool keep_links) {
  if (!path_nodes || index < 0 || index >= path_node_count) return;
  PATH_NODE& n = path_nodes[index];
  n.exists = n.selected = 0;
  for (s32 l = 0; l < NODE_LINKS; ++l) {
    const s32 other = n.links[l];
    // The back links must go before this link is overwritten, since it alone tells which node to
    // visit. Clearing node 3 with a link to 7 turns each 3 in node 7's links into -1.
    if (!keep_links && other >= 0 && other < path_node_count)
      for (s32& back : path_nodes[other].links)
        if (back == index) back = -1;
    n.links[l] = -1;
    n.link_names[l][0] = 0;
  }
  n.name[0] = 0;
  n.position = HOLVA_VEC3{0, 0, 0};
}

void ORV_NODES_ClearAll() {
  // Read before the flag is lowered: the first call after Init skips the search for back links,
  // later calls make it.
  const bool keep = first_clear;
  first_clear = false;
  for (s32 i = 0; i < path_node_count; ++i) ORV_NODES_Clear(i, keep);
}

s32 ORV_NODES_FindFree() {
  for (s32 i = 0; i < path_node_count; ++i)
    if (!path_nodes[i].exists) return i;
  return -1;
}

s32 ORV_NODES_FindByName(const char* name) {
  if (!name) return -1;
  for (s32 i = 0; i < path_node_count; ++i)
    if (path_nodes[i].exists && std::strcmp(path_nodes[i].name, name) == 0) return i;
  return -1;
}

bool ORV_NODES_NameExists(const char* name) { return ORV_NODES_FindByName(name) >= 0; }

void ORV_NODES_MakeUniqueName(s32 index) {
  if (!path_nodes || index < 0 || index >= path_node_count) return;
  char name[NODE_NAME_SIZE];
  std::snprintf(name, sizeof name, "NODE_%08d", index);
  // The node itself is searched too: if node 12 exists and is already called NODE_00000012, it
  // gets a random number instead.
  while (ORV_NODES_NameExists(name)) {
    // The 8 in the format is a minimum width, so the upper end, 100000000, prints nine digits and
    // still fits the buffer.
    const s32 n = static_cast<s32>(std::lround(platform::random::RandUnit() * 100000000.0));
    std::snprintf(name, sizeof name, "NODE_%08d", n);
  }
  std::memcpy(path_nodes[index].name, name, sizeof name);
}

// Run it once all nodes are loaded: a name whose node is not there yet resolves to -1. Entries
// without a name keep the index they have.
void ORV_NODES_ResolveLinks() {
  for (s32 i = 0; i < path_node_count; ++i) {
    PATH_NODE& n = path_nodes[i];
    if (!n.exists) continue;
    for (s32 l = 0; l < NODE_LINKS; ++l)
      if (n.link_names[l][0]) n.links[l] = ORV_NODES_FindByName(n.link_names[l]);
  }
}

void ORV_NODES_Select(s32 index) {
  if (Exists(index)) path_nodes[index].selected = 1;
}

void ORV_NODES_UnselectAll() {
  for (s32 i = 0; i < path_node_count; ++i)
    if (path_nodes[i].exists) path_nodes[i].selected = 0;
}

void ORV_NODES_MoveSelected(const HOLVA_VEC3& offset) {
  for (s32 i = 0; i < path_node_count; ++i) {
    PATH_NODE& n = path_nodes[i];
    if (!n.exists || !n.selected) continue;
    n.position.x += offset.x, n.position.y += offset.y, n.position.z += offset.z;
  }
}

void ORV_NODES_DeleteSelected() {
  // Clearing resets `selected` as well, so no selection is left on the emptied slots.
  for (s32 i = 0; i < path_node_count; ++i)
    if (path_nodes[i].exists && path_nodes[i].selected) ORV_NODES_Clear(i, false);
}

s32 ORV_NODES_Count() {
  s32 count = 0;
  for (s32 i = 0; i < path_node_count; ++i) count += path_nodes[i].exists ? 1 : 0;
  return count;
}

bool ORV_NODES_IsLinked(s32 a, s32 b) {
  if (!Exists(a) || !Exists(b)) return false;
  for (const s32 l : path_nodes[a].links)
    if (l == b) return true;
  return false;
}

void ORV_NODES_AddLink(s32 a, s32 b) {
  if (!Exists(a) || !Exists(b)) return;
  // Does not look for an existing link to b; LinkPair makes that test first to avoid duplicates.
  for (s32& l : path_nodes[a].links)
    if (l == -1) {
      l = b;
      return;
    }
}

void ORV_NODES_RemoveLink(s32 a, s32 b) {
  if (!Exists(a) || !Exists(b)) return;
  for (s32& l : path_nodes[a].links)
    if (l == b) {
      l = -1;
      return;
    }
}

void ORV_NODES_LinkPair(s32 a, s32 b) {
  // Each direction is tested by itself, so a one-way link is completed without doubling the half
  // already there.
  if (!ORV_NODES_IsLinked(a, b)) ORV_NODES_AddLink(a, b);
  if (!ORV_NODES_IsLinked(b, a)) ORV_NODES_AddLink(b, a);
}

void ORV_NODES_UnlinkPair(s32 a, s32 b) {
  // Needs both directions; a link that runs one way only is left alone.
  if (!ORV_NODES_IsLinked(a, b) || !ORV_NODES_IsLinked(b, a)) return;
  ORV_NODES_RemoveLink(a, b);
  ORV_NODES_RemoveLink(b, a);
}
