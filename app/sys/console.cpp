/*
 * Sends short notices to an outside console by way of registry values and echoes each to the log.
 * Both senders pass the shared gate CanSend, apply their own filter and hand over to
 * ConsoleWriteRegistry, steered by the switches in ConsoleNotices. A message identifier must be
 * registered first, and ConsoleResetSwitches leaves notices muted, so the gate stays shut until
 * muted is cleared.
 */
#include "app/sys/console.h"

#include <cstdint>

#include "app/base/build_config.h"
#include "platform/base/log.h"
#include "platform/registry/registry.h"

namespace reg = platform::registry;

CONSOLE_NOTICE_SWITCHES ConsoleNotices;

namespace {

// Registered window messages take identifiers from 0xC000 up.
constexpr UINT kOrliMessagesId = 0xC001;

bool CanSend() { return ConsoleNotices.message != 0 && !ConsoleNotices.muted && !KREPA_IsGameConfiguration(); }

}  // namespace

UINT ConsoleRegisterMessage() {
  if (KREPA_IsGameConfiguration()) return 0;
  ConsoleNotices.message = kOrliMessagesId;
  return ConsoleNotices.message;
}

void ConsoleResetSwitches() {
  ConsoleNotices.muted = true;
  for (bool& on : ConsoleNotices.level_enabled) on = true;
  ConsoleNotices.loaders_verbose = false;
}

void ConsoleNotify(std::string_view text, s32 level, s32 flag, HWND window) {
  // The range test must come before the lookup: level 5 reads slot 4, while 0 or 6 would index
  // outside the five slots.
  if (!CanSend() || level < 1 || level > 5 || !ConsoleNotices.level_enabled[level - 1]) return;
  ConsoleWriteRegistry(text, level, window, flag);
}

void ConsoleNotifyAlways(std::string_view text, s32 level, s32 flag, HWND window) {
  if (!CanSend() || ConsoleNotices.unfiltered_disabled) return;
  ConsoleWriteRegistry(text, level, window, flag);
}

void ConsoleWriteRegistry(std::string_view text, s32 level, HWND window, s32 flag) {
  if (KREPA_IsGameConfiguration()) return;
  if (reg::HKEY key = reg::CreateKey("Software\\Brisom_Studios\\Kalmire")) {
    reg::SetString(key, "ConsInfo", text);
    // The console only tells windows apart by this number; the low 32 bits suffice.
    reg::SetDword(key, "ConsHwnd", static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(window)));
    reg::SetDword(key, "ConsLevel", static_cast<DWORD>(level));
    reg::SetDword(key, "ConsFlag", static_cast<DWORD>(flag));
    reg::CloseKey(key);
  }
  // The view may lack a NUL, so its length goes along as the precision.
  plog::Printf(plog::Level::Info, "console notice (level %d, flag %d): %.*s", level, flag,
               static_cast<int>(text.size()), text.data());
}
