#pragma once
// Moved to lib/text/base64.h; this name stays until every includer has switched.
#include "lib/text/base64.h"
