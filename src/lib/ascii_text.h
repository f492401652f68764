#pragma once
// Moved to lib/text/ascii_text.h; this name stays until every includer has switched.
#include "lib/text/ascii_text.h"
