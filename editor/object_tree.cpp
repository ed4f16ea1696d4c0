#include "editor/object_tree.h"

// The dialog is not built, so it is never open (waits for subsystem 11).
void ORV_EDITOR_CloseObjectTree() {}
