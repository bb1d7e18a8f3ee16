#pragma once

namespace dravik13::video {

// Whether the environment asked at start for the plain reference versions of
// every drawing and decoding operation in place of their fast paths
// (DRAVIK13_REFERENCE=1). Read once, on the first call; every library made
// afterwards starts with this choice.
bool ReferencePathsChosen();

}  // namespace dravik13::video
