// Shared between the container's reader and writer files only.
#pragma once

#include "app/files/save_block.h"

// Reads D and the directory of a container into sb->data_size, sb->version and
// sb->entries (no table). False, with the reason logged, when damaged.
bool SaveBlock_LoadDirectory(SAVE_BLOCK* sb, CPakSource& src);
// Reads what can be trusted of a damaged container into sb: D and every directory record
// that reads whole with its chunks inside the data area (no table); nothing when the header
// or the directory cannot be found.
void SaveBlock_SalvageContainer(SAVE_BLOCK* sb, CPakSource& src);
