/*
 * Passes requests for a file, a folder or a device mode to replaceable hooks and checks the length
 * of the paths they answer. Opening and saving share one routine that differs only in its flags. A
 * chosen folder is also remembered for later readers, and a cancelled or overlong choice leaves
 * the remembered one as it was.
 */
#include "app/sys/choosers.h"

#include "platform/fs/fs.h"

namespace {

CHOOSER_HOOKS g_choosers;
std::string g_chosen_folder;

// The longest path accepted has kChooserPathSize - 1 characters.
bool Fits(const std::string& path) { return path.size() < kChooserPathSize; }

bool RunFileDialog(std::string& file, std::string_view title, std::string_view filter, HWND owner, bool save) {
  FILE_DIALOG_REQUEST request;
  request.title = title;
  request.filter = filter;
  request.owner = owner;
  request.initial_directory = platform::fs::CurrentDirectoryGamePath();
  request.flags = save ? kFileDialogOverwritePrompt : kFileDialogCreatePrompt | kFileDialogHideReadOnly;
  request.save = save;
  // The hook works on a copy, cut to the accepted length, so the caller's path changes only when
  // the choice succeeds.
  std::string chosen = file.substr(0, kChooserPathSize - 1);
  if (!g_choosers.choose_file(request, chosen) || !Fits(chosen)) return false;
  file = std::move(chosen);
  return true;
}

}  // namespace

CHOOSER_HOOKS& KREPA_ChooserHooks() { return g_choosers; }

bool ChooseFolder(std::string_view title) {
  std::string chosen;
  if (!g_choosers.choose_folder(title, chosen) || !Fits(chosen)) return false;
  g_chosen_folder = std::move(chosen);
  return true;
}

const std::string& ChosenFolder() { return g_chosen_folder; }

// On failure the destination becomes a single space, not an empty string, so test the answer and
// not the text. On success it ends in a separator: "C:\Saves" becomes "C:\Saves\".
bool ChooseFolderInto(std::string& destination, std::string_view title) {
  if (!ChooseFolder(title)) {
    destination = " ";
    return false;
  }
  destination = g_chosen_folder;
  // Emptiness is tested first because back() on an empty string is undefined.
  if (destination.empty() || (destination.back() != '\\' && destination.back() != '/')) destination += '\\';
  return true;
}

bool FileDialogOpen(std::string& file, std::string_view title, std::string_view filter, HWND owner) {
  return RunFileDialog(file, title, filter, owner, false);
}

bool FileDialogSave(std::string& file, std::string_view title, std::string_view filter, HWND owner) {
  return RunFileDialog(file, title, filter, owner, true);
}

bool ChooseDeviceMode(const D3D_DEVICE_INFO* table, DWORD count, const D3D_DEVICE_INFO* current,
                      MODE_CHANGE_CHOICE& choice) {
  return g_choosers.choose_device_mode(table, count, current, choice);
}
