/*
 * Builds an archive in memory. Each added file is checked, placed in the block of its directory,
 * optionally imploded, and appended to the writer's bytes, while its record notes where the data
 * went. PAK_WriterFinish then appends the directory made from those blocks and resets the writer.
 */
#include "tools/orv-pak/pak_writer.h"

#include <cstdlib>

#include "app/files/compress.h"
#include "platform/strings/strings.h"

// Lets a caller report and fail in one return statement; a null error just drops the text.
static bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

// Splits a relative path into segments ("" has none); false when a segment is empty, ".",
// ".." or holds a slash.
static bool Segments(std::string_view path, std::vector<std::string_view>& out) {
  // The segments are views into the caller's path, so its text must outlive out. A trailing
  // backslash leaves an empty last segment and is refused.
  out.clear();
  if (path.empty()) return true;
  for (;;) {
    size_t bs = path.find('\\');
    std::string_view seg = path.substr(0, bs);
    if (seg.empty() || seg == "." || seg == ".." || seg.find('/') != std::string_view::npos) return false;
    out.push_back(seg);
    if (bs == std::string_view::npos) return true;
    path.remove_prefix(bs + 1);
  }
}

// The block of a directory given by its segments, creating it and its parents' blocks.
static bool BlockFor(PAK_WRITER* w, const std::vector<std::string_view>& segs, size_t count, size_t* index,
                     std::string* error) {
  std::string path;
  size_t at = 0;
  // Finds or creates the block for one path and leaves its index in at. A path known under another
  // spelling, such as "Graph\" after "graph\", fails.
  auto ensure = [&](const std::string& p) -> bool {
    std::string key = platform::strings::LowerAscii(p);
    auto it = w->block_of.find(key);
    if (it == w->block_of.end()) {
      w->block_of.emplace(key, w->blocks.size());
      at = w->blocks.size();
      w->blocks.push_back(PAK_DIR_BLOCK{p, {}});
      return true;
    }
    if (w->blocks[it->second].path != p)
      return Fail(error, "directory \"" + p + "\" differs only in case from \"" + w->blocks[it->second].path + "\"");
    at = it->second;
    return true;
  };
  // The root "" is ensured first, so it is block 0. For "graph\obj3d" the loop then ensures
  // "graph\" and "graph\obj3d\".
  if (!ensure(path)) return false;
  for (size_t i = 0; i < count; ++i) {
    path.append(segs[i]);
    path += '\\';
    if (!ensure(path)) return false;
  }
  *index = at;
  return true;
}

bool PAK_WriterAddDirectory(PAK_WRITER* w, std::string_view path, std::string* error) {
  // Only one backslash is dropped, so "a\" is accepted and "a\\" is not.
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  std::vector<std::string_view> segs;
  if (!Segments(path, segs)) return Fail(error, "bad directory path \"" + std::string(path) + "\"");
  size_t index;
  return BlockFor(w, segs, segs.size(), &index, error);
}

bool PAK_WriterAddFile(PAK_WRITER* w, std::string_view path, const void* data, size_t size, bool store,
                       std::string* error) {
  std::vector<std::string_view> segs;
  if (path.empty() || !Segments(path, segs) || segs.empty())
    return Fail(error, "bad file path \"" + std::string(path) + "\"");
  std::string key = platform::strings::LowerAscii(path);
  if (w->names.count(key)) return Fail(error, "file \"" + std::string(path) + "\" repeats a name without regard to case");
  size_t block;
  // The last segment is the file name, so it is left out of the directory. Blocks made here remain
  // even if the file is refused further on.
  if (!BlockFor(w, segs, segs.size() - 1, &block, error)) return false;

  PAK_FILE_RECORD r;
  r.name.assign(segs.back());
  r.uncompressed_size = static_cast<u32>(size);
  const u8* payload = static_cast<const u8*>(data);
  size_t payload_size = size;
  // Stays null for a stored file; free accepts null, so both paths share the same cleanup.
  void* packed = nullptr;
  if (!store) {
    packed = ImplodeAlloc(data, size, &payload_size);
    if (!packed) return Fail(error, "implode failed for \"" + std::string(path) + "\"");
    payload = static_cast<const u8*>(packed);
    r.flags = PAK_FLAG_IMPLODED;
  }
  // Every offset and size, and the directory offset after all data, must fit in 32 bits.
  if (size > 0xFFFFFFFFu || payload_size > 0xFFFFFFFFu - w->bytes.size()) {
    std::free(packed);
    return Fail(error, "archive would pass 4 GiB at \"" + std::string(path) + "\"");
  }
  // The first file gets offset 4, after the four header bytes that bytes starts with.
  r.offset = static_cast<u32>(w->bytes.size());
  r.stored_size = static_cast<u32>(payload_size);
  w->bytes.insert(w->bytes.end(), payload, payload + payload_size);
  std::free(packed);
  // The name is recorded only once the data is in, so a refused file does not block a later try.
  w->names.insert(std::move(key));
  w->blocks[block].files.push_back(std::move(r));
  return true;
}

std::vector<u8> PAK_WriterFinish(PAK_WRITER* w) {
  std::vector<u8> out = std::move(w->bytes);
  PAK_AppendDirectory(out, w->blocks);
  *w = PAK_WRITER{};
  return out;
}
