#pragma once
// Moved to lib/text/utf8.h; this name stays until every includer has switched.
#include "lib/text/utf8.h"
