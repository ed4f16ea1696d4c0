// Material bits from keywords of a texture's name.
#include "app/sys/paths.h"
#include "app/textures/texture.h"

// Searched in this order, each hit adding its bits; "[metal]" counts only on a texture that
// is neither water nor spider web.
u32 HOLVA_TextureMaterialFlags(const char* name) {
  if (!name) return 0;
  const std::string_view n(name);
  u32 flags = 0;
  if (StringContainsNoCase(n, "NPC_")) flags |= 0x8000000;
  if (StringContainsNoCase(n, "nocol")) flags |= 0x4000;
  if (StringContainsNoCase(n, "climb")) flags |= 0x10000;
  if (StringContainsNoCase(n, "fall")) flags |= 0x20000;
  if (StringContainsNoCase(n, "lava")) flags |= 0x8000;
  if (StringContainsNoCase(n, "water") || StringContainsNoCase(n, "spider_web"))
    flags |= 0xc;
  else if (StringContainsNoCase(n, "[metal]"))
    flags |= 0x100;
  return flags;
}
