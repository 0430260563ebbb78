/*
 * Returns a constant by which a caller confirms the library was reached.
 */
#include "tests/engines/Helper.h"

VXA_HELPER_API int vxaHelperAnswer() { return 42; }
