#pragma once
// Every action class in one include, for scene code.

#include "engine/core/actions/action.hpp"
#include "engine/core/actions/composite_actions.hpp"
#include "engine/core/actions/ease_actions.hpp"
#include "engine/core/actions/instant_actions.hpp"
#include "engine/core/actions/interval_actions.hpp"
