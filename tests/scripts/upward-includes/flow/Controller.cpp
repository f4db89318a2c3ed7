// The flow calling straight into the activities above it.
#include "activities/ActivityManager.h"
#include "flow/Controller.h"
#include "platform/core/Log.h"
