/*
 * Defines the shared settings storage; g_config starts null, so readers must test it before
 * following it.
 */
#include "app/base/config_values.h"

CONFIG_VALUES* g_config = nullptr;
s32 g_newcontrol = 1;
bool g_first_run = false;
std::string g_language;
bool g_german = false;
s32 g_gore = 1;
std::string g_mod_pack, g_mod_sound_pack, g_mod_speech_pack;
MENU_DRIVEN_VALUES g_menu_driven;
