/* That this compiles shows that the boundary's header stands alone, and is C. The PlainC tests compile it once more
 * for each standard that a host may use. */
#include "applet/HoviContainer.h"
