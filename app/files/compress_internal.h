// Internal to the compression wrapper and its tests: the codec entry the wrapper calls,
// replaceable so that a failing codec can be simulated.
#pragma once

#include "platform/dcl/dcl.h"

using ImplodeCodec = u32 (*)(platform::dcl::ReadFn read, platform::dcl::WriteFn write, u8* work, void* param,
                             u32 type, u32 dict_size);
// Null restores platform::dcl::Implode.
void SetImplodeCodec(ImplodeCodec codec);

// The dictionary ImplodeAlloc uses for an input of this length.
u32 ImplodeDictionaryFor(size_t length);
