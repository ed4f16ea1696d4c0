// The in-memory cache of compressed ".FTL" images.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/sys/paths.h"
#include "engine/objects/ftl.h"
#include "platform/strings/strings.h"

namespace {
// Keeps still-compressed images in memory under a normalised path, so that a repeated load can
// skip the disk read. Adding and finding normalise the name in the same way and ignore case,
// scanning one shared vector from the start. After a successful add the cache owns the buffer, and
// a clear frees them all, which ends the life of pointers handed out earlier.
struct FTL_CACHE_ENTRY {
  std::string name;  // normalised
  u8* image = nullptr;  // malloc'ed, owned
  size_t size = 0;
};
std::vector<FTL_CACHE_ENTRY> ftl_cache;
}  // namespace

s32 ORV_FTL_CacheFind(const char* name) {
  if (!name) return -1;
  const std::string n = PathStandardize(name);
  for (size_t i = 0; i < ftl_cache.size(); i++)
    if (platform::strings::EqualsNoCase(ftl_cache[i].name, n)) return static_cast<s32>(i);
  return -1;
}

const u8* ORV_FTL_CacheGet(const char* name, size_t* size) {
  const s32 i = ORV_FTL_CacheFind(name);
  if (i < 0) {
    if (size) *size = 0;
    return nullptr;
  }
  if (size) *size = ftl_cache[i].size;
  return ftl_cache[i].image;
}

bool ORV_FTL_CacheAdd(const char* name, u8* image, size_t size) {
  // On false nothing is stored and the caller still owns image.
  if (!name || ORV_FTL_CacheFind(name) >= 0) return false;
  ftl_cache.push_back({PathStandardize(name), image, size});
  return true;
}

s32 ORV_FTL_CacheCount() { return static_cast<s32>(ftl_cache.size()); }

s64 ORV_FTL_CacheSize() {
  s64 total = 0;
  for (const FTL_CACHE_ENTRY& e : ftl_cache) total += static_cast<s64>(e.size);
  return total;
}

void ORV_FTL_ClearCache() {
  for (FTL_CACHE_ENTRY& e : ftl_cache) std::free(e.image);
  ftl_cache.clear();
}
