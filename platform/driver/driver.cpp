// The test driver (see driver.h).
#include "layer.h"
