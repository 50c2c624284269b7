#pragma once

// Button lives with its base class.
#include "engine/ui/selectable.h"
