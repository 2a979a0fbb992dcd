/* That this compiles shows that the boundary's header stands alone, and is C. */
#include "applet/HoviContainer.h"
