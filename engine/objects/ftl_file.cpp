// ".FTL" files on disk: the cache path of an object, the writer and the reader.
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/base/error_boxes.h"
#include "app/base/root_directory.h"
#include "app/files/compress.h"
#include "app/files/lookup.h"
#include "app/sys/files.h"
#include "app/sys/paths.h"
#include "app/sys/signature.h"
#include "engine/objects/ftl.h"
#include "engine/objects/object.h"
#include "platform/strings/strings.h"

// Writes compressed object images under the Game folder and reads them back. ORV_FTL_CachePath
// gives writer and reader the same file name, and a signature built from the source path lets the
// reader reject an image that no longer matches. Saving encodes, compresses and writes; loading
// takes the bytes from the cache or the disk, decompresses them, checks the signature and decodes.
// Compressed bytes read from disk pass to the in-memory cache, while the decompressed image is
// freed before returning.
bool ORV_FTL_FastSceneForce = false;

bool ORV_FTL_CachePath(const char* relative_path, std::string* out) {
  if (out) out->clear();
  if (!relative_path || !*relative_path || !out) return false;
  std::string rel = PathStandardize(relative_path);
  const std::string root = PathStandardize(KREPA_RootDirectory);
  if (!root.empty() && platform::strings::StartsWithNoCase(rel, root)) rel = rel.substr(root.size() - 1);
  if (rel.empty() || (rel[0] != '\\' && rel[0] != '/')) rel.insert(rel.begin(), '\\');
  // Nothing may climb out of the cache folder or name another drive.
  if (rel.find("..") != std::string::npos || rel.find(':') != std::string::npos) return false;
  std::string path = KREPA_RootDirectory + "Game" + rel;
  PathSetExtension(path, ".FTL");
  *out = PathStandardize(path);
  return true;
}

namespace {
void Signature(const char* source_path, u8 sig[FTL_SIGNATURE_SIZE]) {
  std::memset(sig, 0, FTL_SIGNATURE_SIZE);
  std::string src = source_path ? source_path : "";
  // Upper-casing lets paths that differ in case alone give the builder the same text, for saving
  // and loading alike.
  StrUpper(src);
  BuildFileSignature(src, sig, FTL_SIGNATURE_SIZE, FTL_VERSION);
}
}  // namespace

bool ORV_FTL_Save(const char* relative_path, const char* source_path, const HV3DOBJ* obj) {
  if (!obj) return false;
  std::string path;
  if (!ORV_FTL_CachePath(relative_path, &path)) return false;
  std::string dir = path;
  PathDirectory(dir);
  if (!CreatePathDirectories(dir)) return false;
  u8 sig[FTL_SIGNATURE_SIZE];
  Signature(source_path, sig);
  const std::vector<u8> image = ORV_FTL_Encode(obj, sig);
  size_t packed_size = 0;
  u8* packed = ImplodeAlloc(image.data(), image.size(), &packed_size);
  if (!packed) return false;
  const s32 h = RawFileCreate(path);
  if (!h) {
    ShowInfoPopup(("Unable to Open " + path + " for Write...").c_str());
    std::free(packed);
    return false;
  }
  const bool ok = RawFileWrite(h, packed, static_cast<u32>(packed_size)) == static_cast<s32>(packed_size);
  RawFileClose(h);
  std::free(packed);
  if (!ok) ShowInfoPopup(("Unable to Write to " + path).c_str());
  return ok;
}

HV3DOBJ* ORV_FTL_Load(const char* relative_path, const char* source_path, HV3DOBJ* replace) {
  std::string path;
  if (!ORV_FTL_CachePath(relative_path, &path)) return nullptr;
  if (!PAK_FileExists(path)) return nullptr;
  size_t packed_size = 0;
  const u8* packed = ORV_FTL_CacheGet(path.c_str(), &packed_size);
  const bool from_cache = packed != nullptr;
  if (!packed) {
    u8* loaded = static_cast<u8*>(PAK_FileLoadMalloc(path, &packed_size));
    if (!loaded) return nullptr;
    // The cache takes ownership on success, so packed is borrowed from here on and is not freed at
    // the end.
    if (!ORV_FTL_CacheAdd(path.c_str(), loaded, packed_size)) {
      std::free(loaded);
      return nullptr;
    }
    packed = loaded;
  }
  size_t size = 0;
  u8* image = ExplodeAlloc(packed, packed_size, &size);
  if (!image) return nullptr;
  HV3DOBJ* result = nullptr;
  const bool header_ok = size >= FTL_HEADER_SIZE && image[0] == 'F' && image[1] == 'T' && image[2] == 'L';
  bool fresh = header_ok;
  // Signatures are compared in loose-only mode. With ORV_FTL_FastSceneForce set, an image just
  // read from disk skips the comparison, while one found in the cache is still compared.
  if (header_ok && PAK_LookupMode == PAK_MODE_LOOSE_ONLY && (!ORV_FTL_FastSceneForce || from_cache)) {
    u8 sig[FTL_SIGNATURE_SIZE];
    Signature(source_path, sig);
    fresh = std::memcmp(sig, image + 8, FTL_SIGNATURE_SIZE) == 0;
  }
  // A null result leaves replace alive and with the caller.
  if (fresh) result = ORV_FTL_Decode(image, size, replace);
  std::free(image);
  return result;
}
