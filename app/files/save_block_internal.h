// Shared between the container's reader and writer files only.
#pragma once

#include "app/files/save_block.h"

// Reads D and the directory of a container into sb->data_size, sb->version and
// sb->entries (no table). False, with the reason logged, when damaged.
bool SaveBlock_LoadDirectory(SAVE_BLOCK* sb, CPakSource& src);
