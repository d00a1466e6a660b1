#pragma once

// TMoney is shared by every layer; it lives in common/Money.h.
#include "common/Money.h"
