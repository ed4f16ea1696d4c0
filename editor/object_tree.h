// The editor's object-tree dialog.
#pragma once

// Ends the dialog when it is open; nothing otherwise (always so in the game configuration).
void ORV_EDITOR_CloseObjectTree();
