/*
 * Hands out the version text that a macro fixes at compile time.
 */
#include "dravik13/version.h"

namespace dravik13 {

const char* Version() { return DRAVIK13_VERSION_STRING; }

}  // namespace dravik13
