// Which carried items combine with the object the player holds for combining: an item is
// marked (object flag IO_COMBINABLE) when a clause of its ON COMBINE handler names the held
// object by its class, its full name or one of its groups. Main thread only.
#pragma once

struct IO_RECORD;

// The item chosen to be used on something; null when none.
extern IO_RECORD* combine_object;

// Clears the mark of the object in every cell of the player's bags and of the open container.
void ORV_INTERFACE_ClearHighlights();
// Sets or clears the object's mark against combine_object: its instance script is searched
// first, then its class script. A clause matches on a line holding "^$PARAM1" and
// - ISCLASS: the text between the first two double quotes after it is the held class;
// - else "==": the text between the first two double quotes after it is the held full name;
// - else ISGROUP: the word after its first following blank, up to a blank or ")", is one of
//   the held object's groups (all without case).
// A clause whose quotes or word are missing matches nothing. The search examines the line
// after the ON COMBINE line, then goes on while the block's braces stay open.
void ORV_INTERFACE_TestCombine(IO_RECORD* io);
// The test on every object of the player's bags (bag by bag), then of the open container.
void ORV_INTERFACE_TestCombineAll();
