/*
 * Keeps the single hook table, which starts with its slots' defaults and is filled and read
 * through one reference.
 */
#include "app/base/base_hooks.h"

namespace {
BASE_HOOKS g_hooks;
}  // namespace

BASE_HOOKS& KREPA_BaseHooks() { return g_hooks; }
