// Localised texts of the current language.
//
// Stand-in until the localisation tables are built: no table is loaded, so every lookup
// gives its default text. The interface is the one the table lookup keeps.
#pragma once

// Fills buffer (count UTF-16 units, terminated) with the text of section and kind, else
// with the default; 1 when a non-empty section name was looked up.
int ORV_LOCALISATION_GetText(const char* section, const char* kind, const char16_t* default_text, char16_t* buffer,
                             int count);
void ORV_LOCALISATION_Load(const char* name);
void ORV_LOCALISATION_Release();
