// A fresh object table for each test: ten empty slots, the objects' hooks at their defaults,
// the player's record and the event state cleared; whatever a test made is released after
// it, and the table the test found is put back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/base/player_record.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/object_hooks.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"

class ObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = interactive_table;
    interactive_table = {};
    ORV_INTERACTIVE_Init(10);
    ORV_OBJECTS_Hooks() = OBJECTS_HOOKS{};
    player = PLAYER_STATE{};
    event_sender = running_object = last_spawned_object = nullptr;
    ORV_SCRIPT_FreeGlobals();
  }
  void TearDown() override {
    for (s32 i = 0; i < interactive_table.count; ++i) ORV_INTERACTIVE_ReleaseIO(interactive_table.io[i]);
    std::free(interactive_table.io);
    interactive_table = saved_;
    ORV_INTERACTIVE_NamesChanged();
    ORV_OBJECTS_Hooks() = OBJECTS_HOOKS{};
    ORV_SCRIPT_FreeGlobals();
    dragged_object = nullptr;
  }

  // A new object in the first free slot from 1, of a kind, from a model path and an ident.
  static IO_RECORD* Make(const char* path, s32 ident, u32 kind = IO_ITEM) {
    IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
    io->object_flags |= kind;
    if (kind & IO_ITEM) io->kind_data = new ITEM_DATA{};
    if (kind & IO_NPC) io->kind_data = new NPC_DATA{};
    if (kind & IO_FIX) io->kind_data = new FIX_DATA{};
    if (kind & IO_CAMERA) io->kind_data = new CAMERA_DATA{};
    ORV_INTERACTIVE_SetModelPath(io, path);
    ORV_INTERACTIVE_SetIdent(io, ident);
    return io;
  }
  static s32 Slot(const IO_RECORD* io) { return ORV_INTERACTIVE_GetIndex(io); }

 private:
  INTERACTIVE_TABLE saved_;
};
