// Stand-in for the localisation tables: every lookup gives the default text.
#include "app/localisation.h"

int ORV_LOCALISATION_GetText(const char* section, const char*, const char16_t* default_text, char16_t* buffer,
                             int count) {
  if (!buffer || count <= 0) return 0;
  int n = 0;
  for (; default_text && default_text[n] && n < count - 1; ++n) buffer[n] = default_text[n];
  buffer[n] = 0;
  return section && *section ? 1 : 0;
}

void ORV_LOCALISATION_Load(const char*) {}
void ORV_LOCALISATION_Release() {}
