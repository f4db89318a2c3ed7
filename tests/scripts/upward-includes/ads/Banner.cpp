// Below it: fine.
#include "player/ThirdPersonCharacter.h"
#include "flow/PlayerPrefsManager.h"
