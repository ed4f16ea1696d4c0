// The folder, open-file and save-file choosers of the editing configuration.
//
// The choosers themselves belong to the editor's dialogs, reached through CHOOSER_HOOKS, which
// nothing fills yet (waits for subsystem 11): every chooser answers as if the user cancelled,
// as it always does in the game configuration, which never calls these. Paths are game paths
// of at most kChooserPathSize - 1 characters; a longer answer counts as a cancel.
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "app/base/hook_table.h"
#include "platform/base/types.h"

constexpr size_t kChooserPathSize = 260;

// Flags of the file dialogs, as their owner reads them.
constexpr DWORD kFileDialogOverwritePrompt = 0x0002;
constexpr DWORD kFileDialogHideReadOnly = 0x0004;
constexpr DWORD kFileDialogCreatePrompt = 0x2000;

// What a file dialog is asked; the same record serves both dialogs.
struct FILE_DIALOG_REQUEST {
  std::string title;
  std::string filter;             // pairs of description and pattern, each ending in NUL
  HWND owner = nullptr;
  std::string initial_directory;  // the current directory, game form with a trailing '\'
  std::string default_extension = "txt";
  DWORD flags = 0;                // open: create prompt | hide read-only; save: overwrite prompt
  bool save = false;
};

struct D3D_DEVICE_INFO;
struct MODE_CHANGE_CHOICE;

// What the choosers ask of the editor's interface (its dialogs). Filled by
// KREPA_FillHookTables (shell/core/hook_tables.cpp); every slot is optional, as no dialog is
// built yet (waits for subsystem 11): by default each answers as the user's cancel.
struct CHOOSER_HOOKS {
  // Each answers true with the chosen path, false when the user cancelled.
  bool (*choose_folder)(std::string_view title, std::string& chosen_folder) = [](std::string_view, std::string&) {
    return false;
  };
  // file holds the initial name on entry and the chosen file on a true answer.
  bool (*choose_file)(const FILE_DIALOG_REQUEST& request, std::string& file) = [](const FILE_DIALOG_REQUEST&,
                                                                                  std::string&) { return false; };
  // The "Mode Change" dialog over the device table: fills choice (app/display/device_enum.h).
  bool (*choose_device_mode)(const D3D_DEVICE_INFO* table, DWORD count, const D3D_DEVICE_INFO* current,
                             MODE_CHANGE_CHOICE& choice) = [](const D3D_DEVICE_INFO*, DWORD, const D3D_DEVICE_INFO*,
                                                              MODE_CHANGE_CHOICE&) { return false; };
};
CHOOSER_HOOKS& KREPA_ChooserHooks();
inline constexpr size_t CHOOSER_HOOKS_OPTIONAL[] = {HOOK_EVERY_SLOT};

// The folder chooser; on success the chosen folder is in ChosenFolder().
bool ChooseFolder(std::string_view title);
const std::string& ChosenFolder();
// On success writes the chosen folder with a trailing backslash into destination; when
// cancelled writes a single space.
bool ChooseFolderInto(std::string& destination, std::string_view title);

// The open and save dialogs; file is the 260-character file buffer (initial name in,
// chosen file out; unchanged when cancelled).
bool FileDialogOpen(std::string& file, std::string_view title, std::string_view filter, HWND owner);
bool FileDialogSave(std::string& file, std::string_view title, std::string_view filter, HWND owner);

// The "Mode Change" dialog; false when it cannot be shown or was cancelled.
bool ChooseDeviceMode(const D3D_DEVICE_INFO* table, DWORD count, const D3D_DEVICE_INFO* current,
                      MODE_CHANGE_CHOICE& choice);
