#pragma once
// The program's command line: every flag the game and its tests use.
#include "engine/app/CommandLine.h"

namespace game {

engine::CommandLine MakeCommandLine();

}  // namespace game
