// Save-block container: the write session and the flush.
#include <algorithm>
#include <cstring>

#include "app/files/save_block.h"
#include "app/files/save_block_internal.h"
#include "platform/base/le.h"
#include "platform/base/log.h"
#include "platform/strings/strings.h"

namespace fs = platform::fs;

static std::string TempName(const SAVE_BLOCK* sb) { return sb->file_name + "DFG"; }

bool SaveBlock_OpenWrite(SAVE_BLOCK* sb, bool keep_existing, bool overwrite_in_place) {
  SaveBlock_Close(sb);
  sb->overwrite_in_place = overwrite_in_place;
  sb->version = SAVE_BLOCK_VERSION;
  sb->created_new = true;
  sb->damaged = false;
  sb->kept_aside.clear();
  if (keep_existing) {
    if (std::unique_ptr<CPakFileSource> src = CPakFileSource::Open(sb->file_name)) {
      // The existing container is only read: its data area comes into memory, and the
      // file itself stays whole until the flush replaces it.
      bool loaded = SaveBlock_LoadDirectory(sb, *src);
      if (loaded) {
        sb->data.resize(sb->data_size);
        loaded = src->ReadAt(4, sb->data.data(), sb->data.size());
      }
      if (!loaded) {
        // Damaged: what is still sound comes along, and the file itself is kept aside by
        // the flush instead of being overwritten.
        sb->damaged = true;
        SaveBlock_SalvageContainer(sb, *src);
        sb->data.assign(sb->data_size, 0);
        if (!src->ReadAt(4, sb->data.data(), sb->data.size())) {
          sb->entries.clear();
          sb->data.clear();
          sb->data_size = 0;
        }
        plog::Printf(plog::Level::Warn, "save block %s: damaged; %zu sound entries carried over, the file is kept aside",
                     sb->file_name.c_str(), sb->entries.size());
      }
      sb->created_new = false;
    }
  }
  sb->temp = fs::Open(TempName(sb), fs::OpenMode::CreateWrite);
  if (!sb->temp) {
    SaveBlock_Close(sb);
    return false;
  }
  sb->writing = true;
  return true;
}

static SAVE_ENTRY* FindForWrite(SAVE_BLOCK* sb, std::string_view name) {
  for (SAVE_ENTRY& e : sb->entries)
    if (platform::strings::EqualsNoCase(e.name, name)) return &e;
  return nullptr;
}

// Appends length bytes (zeros when bytes is null) at the end of the data area as one chunk.
static bool AppendChunk(SAVE_BLOCK* sb, const void* bytes, size_t length, SAVE_CHUNK* chunk) {
  if (length > 0xFFFFFFFFu - sb->data.size()) return false;
  chunk->offset = static_cast<u32>(sb->data.size());
  chunk->size = static_cast<u32>(length);
  if (bytes) {
    const u8* p = static_cast<const u8*>(bytes);
    sb->data.insert(sb->data.end(), p, p + length);
  } else {
    sb->data.resize(sb->data.size() + length, 0);
  }
  sb->data_size = static_cast<u32>(sb->data.size());
  return true;
}

bool SaveBlock_Write(SAVE_BLOCK* sb, std::string_view name, const void* bytes, size_t length) {
  if (!sb->writing) return false;
  // Stored names end at a NUL and hold at most 255 characters, as the reader accepts.
  name = name.substr(0, std::min(name.find('\0'), SAVE_BLOCK_MAX_NAME));
  SAVE_ENTRY* e = FindForWrite(sb, name);
  if (!e) {
    SAVE_CHUNK c;
    if (!AppendChunk(sb, bytes, length, &c)) return false;
    SAVE_ENTRY ne;
    ne.name.assign(name);
    ne.size = c.size;
    ne.chunks.push_back(c);
    sb->entries.push_back(std::move(ne));
    return true;
  }
  if (!bytes) return false;
  if (!sb->overwrite_in_place) {
    // The entry's content becomes its old content followed by the new bytes.
    if (length > 0xFFFFFFFFu - e->size) return false;
    SAVE_CHUNK c;
    if (!AppendChunk(sb, bytes, length, &c)) return false;
    e->chunks.push_back(c);
    e->size += c.size;
    return true;
  }
  // Overwrite in place: fill the existing chunks in order, then add one chunk for what is
  // left, or shrink the last chunk used and drop the rest (their space stays unused).
  const u8* p = static_cast<const u8*>(bytes);
  size_t left = length;
  size_t used = 0;
  for (SAVE_CHUNK& c : e->chunks) {
    if (left == 0 && used > 0) break;
    size_t n = c.size < left ? c.size : left;
    if (n > 0) std::memcpy(sb->data.data() + c.offset, p, n);  // an empty chunk may lie in no data yet
    p += n;
    left -= n;
    c.size = static_cast<u32>(n);
    ++used;
  }
  e->chunks.resize(used);
  if (left > 0) {
    SAVE_CHUNK c;
    if (!AppendChunk(sb, p, left, &c)) return false;
    e->chunks.push_back(c);
  }
  e->size = static_cast<u32>(length);
  return true;
}

// Writes the directory record of one entry.
static void PutRecord(le::ByteWriter& w, const std::string& name, u32 size, u32 chunk_count, u32 spare,
                      const std::vector<SAVE_CHUNK>& chunks) {
  w.cstring(name);
  w.u32_(size);
  w.u32_(chunk_count);
  w.u32_(spare);
  for (const SAVE_CHUNK& c : chunks) {
    w.u32_(c.size);
    w.u32_(c.offset);
  }
}

// A new container: the data area as it is and each entry with its real chunks.
static bool WriteNew(SAVE_BLOCK* sb) {
  le::ByteWriter head;
  head.u32_(static_cast<u32>(sb->data.size()));
  le::ByteWriter dir;
  dir.u32_(SAVE_BLOCK_VERSION);
  dir.u32_(static_cast<u32>(sb->entries.size()));
  for (const SAVE_ENTRY& e : sb->entries) {
    u32 k = static_cast<u32>(e.chunks.size());
    PutRecord(dir, e.name, e.size, k, k * static_cast<u32>(e.name.size() + 29), e.chunks);
  }
  return PAK_WriteFully(sb->temp, head.buffer().data(), head.size()) &&
         PAK_WriteFully(sb->temp, sb->data.data(), sb->data.size()) &&
         PAK_WriteFully(sb->temp, dir.buffer().data(), dir.size());
}

// An existing container rewritten without gaps: each entry in one chunk, in entry order.
// A container of the old version loses its first entry, and its entries take the sum of
// their chunks as their size where that is larger.
static bool WriteCompacted(SAVE_BLOCK* sb) {
  const bool old = sb->version == SAVE_BLOCK_VERSION_OLD;
  struct Out {
    const SAVE_ENTRY* e;
    u32 size;
  };
  std::vector<Out> outs;
  u64 total = 0;
  for (size_t i = 0; i < sb->entries.size(); ++i) {
    const SAVE_ENTRY& e = sb->entries[i];
    if (old && i == 0 && e.from_file) continue;
    u64 size = e.size;
    if (old) {
      u64 sum = 0;
      for (const SAVE_CHUNK& c : e.chunks) sum += c.size;
      if (sum > size) size = sum;
    }
    total += size;
    if (total > 0xFFFFFFFFu) return false;
    outs.push_back({&e, static_cast<u32>(size)});
  }
  le::ByteWriter head;
  head.u32_(static_cast<u32>(total));
  if (!PAK_WriteFully(sb->temp, head.buffer().data(), head.size())) return false;
  le::ByteWriter dir;
  dir.u32_(SAVE_BLOCK_VERSION);
  dir.u32_(static_cast<u32>(outs.size()));
  u32 offset = 0;
  for (const Out& o : outs) {
    u32 left = o.size;
    for (const SAVE_CHUNK& c : o.e->chunks) {
      u32 n = c.size < left ? c.size : left;
      if (!PAK_WriteFully(sb->temp, sb->data.data() + c.offset, n)) return false;
      left -= n;
    }
    if (left != 0) return false;  // cannot happen: sizes were checked when read
    PutRecord(dir, o.e->name, o.size, 0, 0, {SAVE_CHUNK{o.size, offset}});
    offset += o.size;
  }
  return PAK_WriteFully(sb->temp, dir.buffer().data(), dir.size());
}

// Renames a damaged container to the first free "<name>.damaged", "<name>.damaged2", ...
static bool KeepAside(SAVE_BLOCK* sb) {
  for (int i = 1; i < 100; ++i) {
    std::string aside = sb->file_name + ".damaged";
    if (i > 1) aside += std::to_string(i);
    if (fs::FileExists(aside) || fs::DirectoryExists(aside)) continue;
    if (!fs::RenameFile(sb->file_name, aside)) return false;
    sb->kept_aside = aside;
    plog::Printf(plog::Level::Warn, "save block %s: the damaged container is kept as %s", sb->file_name.c_str(),
                 aside.c_str());
    return true;
  }
  return false;
}

bool SaveBlock_Flush(SAVE_BLOCK* sb) {
  if (!sb->writing || !sb->temp) return false;
  bool ok = sb->created_new ? WriteNew(sb) : WriteCompacted(sb);
  fs::RawHandle temp = sb->temp;
  sb->temp = 0;
  // Flushed to the disk before the rename, so the new container is whole when it appears.
  ok = fs::CommitClose(temp) && ok;
  if (ok && sb->damaged && fs::FileExists(sb->file_name)) ok = KeepAside(sb);
  ok = ok && fs::RenameFile(TempName(sb), sb->file_name);
  // The folder is flushed too, so that a power loss cannot undo the rename.
  if (ok && !fs::SyncParentDirectory(sb->file_name)) {
    plog::Printf(plog::Level::Error, "save block %s: written, but its folder could not be flushed to the disk",
                 sb->file_name.c_str());
    SaveBlock_Close(sb);
    return false;
  }
  if (!ok) {
    plog::Printf(plog::Level::Error, "save block %s: write failed, the container is left as it was",
                 sb->file_name.c_str());
    fs::DeleteFile(TempName(sb));
  }
  SaveBlock_Close(sb);
  return ok;
}
