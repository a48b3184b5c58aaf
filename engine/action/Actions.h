#pragma once
// Every action, for screens that use several.
#include "engine/action/Action.h"
#include "engine/action/Animate.h"
#include "engine/action/Composite.h"
#include "engine/action/Instant.h"
#include "engine/action/Tween.h"
