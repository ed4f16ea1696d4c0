// The refinement lists: "GlobalRefinement.ini" (a key found anywhere in the texture's base
// name applies) and "Refinement.ini" (the key must equal it), read afresh for every texture.
// Lines come in groups of three (key, value, a line passed over), counted across both files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "app/textures/image_formats.h"
#include "app/textures/texture.h"
#include "platform/base/log.h"

namespace {

constexpr size_t kLineMax = 255;
constexpr const char* kFolder = "Graph\\Obj3D\\Textures\\Refinement\\";

// A leading double quote goes, and everything from the next one on. Trailing control
// characters go too, so that a list saved with CR LF line ends compares as written.
std::string StripQuotes(std::string s) {
  if (!s.empty() && s[0] == '"') {
    s.erase(0, 1);
    const size_t q = s.find('"');
    if (q != std::string::npos) s.erase(q);
  }
  while (!s.empty() && static_cast<unsigned char>(s.back()) < 0x20) s.pop_back();
  return s;
}

struct APPLY_CONTEXT {
  TEXTURE_ENTRY* entry;
};

// An applying group: "NONE" clears the refinement, any other value names the texture.
void Apply(void* context, const std::string& value) {
  TEXTURE_ENTRY* e = static_cast<APPLY_CONTEXT*>(context)->entry;
  std::string upper = value;
  StrUpper(upper);
  if (upper == "NONE") {
    e->refinement = nullptr;
    return;
  }
  // The value becomes a path below the refinement folder: one that would leave it is refused.
  if (!PathStaysBelow(value)) {
    plog::Printf(plog::Level::Warn, "texture: the refinement \"%s\" of %s is refused: it leads out of %s",
                 value.c_str(), e->path, kFolder);
    return;
  }
  char refined[TEX_PATH_SIZE];
  std::snprintf(refined, sizeof refined, "%s%s%s.bmp", KREPA_RootDirectory.c_str(), kFolder, value.c_str());
  e->refinement = CreateTex(refined, KREPA_RootDirectory.c_str(), 0, 8, 0);
}

void ReadList(TEXTURE_ENTRY* e, const std::string& base, const char* file, bool exact, TEX_REFINEMENT_GROUPS* g) {
  const std::string path = KREPA_RootDirectory + kFolder + file;
  if (!PAK_FileExists(path)) return;
  size_t size = 0;
  char* text = static_cast<char*>(PAK_FileLoadMallocText(path, &size));
  if (!text) return;
  APPLY_CONTEXT context{e};
  TEX_ReadRefinementList(text, size, base, exact, g, Apply, &context);
  std::free(text);
}

}  // namespace

void TEX_ReadRefinementList(const char* text, size_t size, const std::string& base, bool exact,
                            TEX_REFINEMENT_GROUPS* g, void (*apply)(void*, const std::string&), void* context) {
  size_t p = 0;
  while (p < size && text[p] != 0) {
    const size_t start = p;
    while (p < size && text[p] != '\n' && text[p] != 0) ++p;
    std::string line(text + start, std::min(p - start, kLineMax));
    while (p < size && static_cast<unsigned char>(text[p]) < 0x20) ++p;  // CR, LF, empty lines, the end zeros
    if (g->position == 0) {
      g->key = StripQuotes(std::move(line));
    } else if (g->position == 1) {
      g->value = StripQuotes(std::move(line));
      std::string key = g->key;
      StrUpper(key);
      if (!key.empty() && (exact ? key == base : base.find(key) != std::string::npos)) apply(context, g->value);
    }
    g->position = (g->position + 1) % 3;
  }
}

void HOLVA_LoadRefinement(TEXTURE_ENTRY* e) {
  if (!e) return;
  e->refinement = nullptr;
  std::string base = PathBaseName(e->path);
  StrUpper(base);
  TEX_REFINEMENT_GROUPS g;
  ReadList(e, base, "GlobalRefinement.ini", false, &g);
  ReadList(e, base, "Refinement.ini", true, &g);
}
