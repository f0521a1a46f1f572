#pragma once

// The vector and rotation types live with the maths helpers.
#include "engine/math/Math.h"
