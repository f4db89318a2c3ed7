#pragma once
// A shop reaching the registration on top, and one that is fine (the activities are below it).
#  include "game/GameTypes.h"
#include "activities/Dialogue.h"
