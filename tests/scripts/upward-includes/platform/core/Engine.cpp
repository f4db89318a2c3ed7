// The engine knowing the game.
#include "flow/GameManager.h"
