/*
 * Turns backslash paths into a tree of owned nodes and finds nodes and entries in it. A path is
 * cut one segment at a time, and each segment keeps its backslash because node names are stored
 * that way. Adding, finding and removing all descend through the same child search, so they agree
 * on case and on which of two equal names wins. File lookups depend on the directory's name table,
 * which must exist before they can succeed.
 */
#include "app/files/archive_directory.h"
#include "platform/strings/strings.h"

#include <algorithm>

// A non-empty path gives a non-empty segment, so loops that strip the segment come to an end:
// "a\b\" gives "a\", then "b\", then nothing.
std::string_view PAK_PathFirstSegment(std::string_view path) {
  size_t bs = path.find('\\');
  return bs == std::string_view::npos ? path : path.substr(0, bs + 1);
}

// The last backslash is dropped: "a\b\c" gives "a\b". PAK_DirectoryFind matches names with their
// backslash, so it must be put back before the result is used there.
bool PAK_PathDirectoryPart(std::string_view path, std::string& out) {
  size_t bs = path.rfind('\\');
  if (bs == std::string_view::npos) return false;
  out.assign(path.substr(0, bs));
  return true;
}

std::string PAK_PathFilePart(std::string_view path) {
  size_t bs = path.rfind('\\');
  return std::string(bs == std::string_view::npos ? path : path.substr(bs + 1));
}

std::unique_ptr<PAK_ENTRY> PAK_EntryCreate(std::string_view name) {
  auto e = std::make_unique<PAK_ENTRY>();
  e->name.assign(name);
  return e;
}

// Recurses once per segment; an empty path gives a single nameless node, the form a root has.
std::unique_ptr<PAK_DIRECTORY> PAK_DirectoryCreate(PAK_DIRECTORY* parent, std::string_view path) {
  auto node = std::make_unique<PAK_DIRECTORY>();
  node->parent = parent;
  std::string_view first = PAK_PathFirstSegment(path);
  node->name.assign(first);
  std::string_view rest = path.substr(first.size());
  if (!rest.empty()) node->children.push_back(PAK_DirectoryCreate(node.get(), rest));
  return node;
}

// Searches from the back, so the child added last wins among equal names.
static PAK_DIRECTORY* FindChild(PAK_DIRECTORY* dir, std::string_view segment) {
  for (auto it = dir->children.rbegin(); it != dir->children.rend(); ++it)
    if (platform::strings::EqualsNoCase((*it)->name, segment)) return it->get();
  return nullptr;
}

void PAK_DirectoryAddPath(PAK_DIRECTORY* dir, std::string_view path) {
  while (!path.empty()) {
    std::string_view seg = PAK_PathFirstSegment(path);
    PAK_DIRECTORY* child = FindChild(dir, seg);
    if (!child) {
      // The rest of the path hangs below the last node that matched: with "a\" present, "a\b\c\"
      // adds "b\" holding "c\" in one step.
      dir->children.push_back(PAK_DirectoryCreate(dir, path));
      return;
    }
    dir = child;
    path.remove_prefix(seg.size());
  }
}

PAK_DIRECTORY* PAK_DirectoryFind(PAK_DIRECTORY* dir, std::string_view path) {
  while (dir && !path.empty()) {
    std::string_view seg = PAK_PathFirstSegment(path);
    dir = FindChild(dir, seg);
    path.remove_prefix(seg.size());
  }
  return dir;
}

PAK_ENTRY* PAK_DirectoryFindFile(const PAK_DIRECTORY* dir, std::string_view name) {
  // Without a table the answer is null even when the files list has entries; the list is not
  // scanned here.
  if (!dir->has_table) return nullptr;
  return static_cast<PAK_ENTRY*>(PAK_HashFind(&dir->table, name));
}

PAK_ENTRY* PAK_DirectoryAddFile(PAK_DIRECTORY* dir, const std::string* dir_path, std::string_view name) {
  PAK_DIRECTORY* d = dir_path ? PAK_DirectoryFind(dir, *dir_path) : dir;
  if (!d) return nullptr;
  // Every file of a directory with a table is in the table, so the table answers the
  // repeat test as a scan of the list would.
  if (d->has_table) {
    // PAK_HashAdd accepts equal names, so repeats must be turned away before it is called.
    if (PAK_HashFind(&d->table, name)) return nullptr;
  } else {
    for (const auto& f : d->files)
      if (platform::strings::EqualsNoCase(f->name, name)) return nullptr;
  }
  d->files.push_back(PAK_EntryCreate(name));
  // The entry is owned through a pointer, so its address, which the table also holds, stays valid
  // when the list grows.
  PAK_ENTRY* e = d->files.back().get();
  if (d->has_table) PAK_HashAdd(&d->table, name, e);
  return e;
}

int PAK_DirectoryRemovePath(PAK_DIRECTORY* dir, std::string_view path) {
  PAK_DIRECTORY* node = PAK_DirectoryFind(dir, path);
  // A node without a parent has no owner in the tree, so the root is never removed.
  if (!node || !node->parent) return 0;
  auto& sibs = node->parent->children;
  auto it = std::find_if(sibs.begin(), sibs.end(), [&](const auto& p) { return p.get() == node; });
  if (it == sibs.end()) return 0;
  // Erasing the owner frees the whole subtree; pointers to its nodes and entries are dead
  // afterwards.
  sibs.erase(it);
  return 1;
}

void PAK_DirectoryBuildPath(const PAK_DIRECTORY* dir, std::string& text) {
  std::vector<const PAK_DIRECTORY*> chain;
  for (; dir; dir = dir->parent) chain.push_back(dir);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) text += (*it)->name;
}

std::vector<PAK_DIRECTORY*> PAK_DirectoryChildren(const PAK_DIRECTORY* dir) {
  std::vector<PAK_DIRECTORY*> out;
  for (auto it = dir->children.rbegin(); it != dir->children.rend(); ++it) out.push_back(it->get());
  return out;
}

std::vector<PAK_ENTRY*> PAK_DirectoryFiles(const PAK_DIRECTORY* dir) {
  std::vector<PAK_ENTRY*> out;
  for (auto it = dir->files.rbegin(); it != dir->files.rend(); ++it) out.push_back(it->get());
  return out;
}
