#pragma once
// HeartUIController lives with its twin in WalletCounter.h.
#include "game/ui/general/WalletCounter.h"
