#include "editor/object_tree.h"

// The dialog comes with the editor's interface; until then it is never open.
void ORV_EDITOR_CloseObjectTree() {}
