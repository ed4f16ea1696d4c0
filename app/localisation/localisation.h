// Localised texts: one UTF-16LE table per language, "<root>localisation\utext_<language>.ini",
// read through the file lookup into a hash table of sections. A user asks for a text by its
// section name and gets the section's first value, or the default text it supplies.
//
// The table is the process's one table, absent until the first load; it may be released and
// reloaded between frames (language change, font rebuild). Texts handed out are copies.
// Main thread only.
#pragma once

#include "platform/base/types.h"

// (Re)loads the table for the configured language (g_language of the settings). name is
// only tested for being present: nothing is done when it is null. A missing language file
// falls back to "english" for this load only (the configured language is kept); with the
// German-language flag set only an archived file counts and a missing one ends the program
// with code 1. When no file loads, no table exists and every lookup gives its default.
void ORV_LOCALISATION_Load(const char* name);
void ORV_LOCALISATION_Release();

// Clears buffer (count units), then copies the first value of section "[<section>]", else
// the default. A text of count units or more is cut at count - 1 so the result is always
// terminated. 1 when a non-empty section name was looked up; with an empty or null name the
// buffer holds ": NOT FOUND" and the answer is 0. kind is not used (callers pass "string").
int ORV_LOCALISATION_GetText(const char* section, const char* kind, const char16_t* default_text, char16_t* buffer,
                             int count);
// As GetText with the bracketed name as written in the file ("[name]"); answers 0.
int ORV_LOCALISATION_Lookup(const char16_t* bracketed_name, const char* kind, const char16_t* default_text,
                            char16_t* buffer, int count);
// The number of values of a section (bracketed name), 0 when absent or without a table.
int ORV_LOCALISATION_CountValues(const char16_t* bracketed_name);

// Set by the last load when its section "unicode" has the first value "chinese" (without
// case); the text drawing reads it.
extern bool LocalisationChinese;
bool KREPA_IsChineseLocalisation();
// The language whose file the last load read ("" when none), which may be the fallback.
const char* ORV_LOCALISATION_LoadedLanguage();
