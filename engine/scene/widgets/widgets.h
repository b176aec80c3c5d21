#pragma once
// The engine's widgets in one include.
#include "engine/scene/widgets/menu.h"
#include "engine/scene/widgets/particle_system.h"
#include "engine/scene/widgets/progress_timer.h"
#include "engine/scene/widgets/scroll_view.h"
#include "engine/scene/widgets/ui_button.h"
