/*
 * Holds the one table of application callbacks, whose defaults report no application, ignore a
 * pause and give a null window.
 */
#include "app/base/application_hooks.h"

namespace {
APPLICATION_HOOKS g_hooks = {
    [] { return false; },
    [](bool) {},
    []() -> HWND { return nullptr; },
};
}  // namespace

APPLICATION_HOOKS& KREPA_ApplicationHooks() { return g_hooks; }
