/*
 * Defines the single player record, filled from its member defaults before main runs.
 */
#include "app/base/player_record.h"

PLAYER_STATE player;
