// The animation that the window shows until the page is ready: a comet that circles the product's mark.
// It keeps to middle tones, which read on a light and on a dark window alike.
#pragma once

#include "resources/Canvas.h"

namespace artwork {

// `time` runs from 0 to 1 over the loop, and 1 looks the same as 0.
Canvas drawLoaderFrame(double time, int pixelsPerPoint);

}  // namespace artwork
