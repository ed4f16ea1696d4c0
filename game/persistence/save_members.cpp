// The members' encoding, their writing into and reading from the main container, and the
// shared read buffer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/base/error_boxes.h"
#include "app/files/compress.h"
#include "app/files/save_block.h"
#include "game/persistence/save_members.h"

SAVE_BLOCK* save_main_block = nullptr;

namespace {

u8* g_read_buffer = nullptr;
size_t g_read_capacity = 0;

}  // namespace

int ORV_CHANGELEVEL_ReadFailure(const char* name) {
  char text[320];
  std::snprintf(text, sizeof text, "Unable to Open %s for Read...", name);
  ShowInfoPopup(text);
  return -1;
}

void ORV_CHANGELEVEL_Complement(u8* bytes, size_t size) {
  // Whole pairs only: a stream of odd length keeps its last byte as it is.
  for (size_t i = 0; i + 1 < size; i += 2) bytes[i] = static_cast<u8>(~bytes[i]);
}

bool ORV_CHANGELEVEL_EncodeMember(const void* plain, size_t size, std::vector<u8>* stored) {
  stored->clear();
  if (size == 0) return true;
  size_t length = 0;
  u8* packed = ImplodeAlloc(plain, size, &length);
  if (!packed) return false;
  ORV_CHANGELEVEL_Complement(packed, length);
  stored->assign(packed, packed + length);
  std::free(packed);
  return true;
}

bool ORV_CHANGELEVEL_DecodeMember(u8* stored, size_t size, std::vector<u8>* plain) {
  plain->clear();
  if (size == 0) return true;
  ORV_CHANGELEVEL_Complement(stored, size);
  size_t length = 0;
  u8* bytes = ExplodeAlloc(stored, size, &length);
  if (!bytes) return false;
  plain->assign(bytes, bytes + length);
  std::free(bytes);
  return true;
}

int ORV_CHANGELEVEL_WriteMember(const char* name, const void* plain, size_t size) {
  std::vector<u8> stored;
  if (!save_main_block || !ORV_CHANGELEVEL_EncodeMember(plain, size, &stored)) return -1;
  return SaveBlock_Write(save_main_block, name, stored.data(), stored.size()) ? 1 : -1;
}

int ORV_CHANGELEVEL_ReadMember(const char* name, std::vector<u8>* plain, s64 min_size) {
  const s64 size = save_main_block ? SaveBlock_GetSize(save_main_block, name) : -1;
  if (size < 0 || size < min_size) return ORV_CHANGELEVEL_ReadFailure(name);
  u8* buffer = ORV_CHANGELEVEL_GetReadBuffer(static_cast<size_t>(size));
  if (!SaveBlock_Read(save_main_block, name, buffer, static_cast<size_t>(size))) return ORV_CHANGELEVEL_ReadFailure(name);
  // A member that does not explode holds nothing to read: a failure like a missing one.
  if (!ORV_CHANGELEVEL_DecodeMember(buffer, static_cast<size_t>(size), plain)) return ORV_CHANGELEVEL_ReadFailure(name);
  return 1;
}

u8* ORV_CHANGELEVEL_GetReadBuffer(size_t size) {
  if (size > g_read_capacity || !g_read_buffer) {
    // What the buffer held is of no value: freed, not moved.
    std::free(g_read_buffer);
    g_read_buffer = static_cast<u8*>(std::malloc(size ? size : 1));
    if (!g_read_buffer) FatalAllocationError(0, "ChangeLevel read buffer");
    g_read_capacity = size;
  }
  return g_read_buffer;
}

void ORV_CHANGELEVEL_FreeReadBuffer() {
  std::free(g_read_buffer);
  g_read_buffer = nullptr;
  g_read_capacity = 0;
}

size_t ORV_CHANGELEVEL_ReadBufferCapacity() { return g_read_capacity; }
