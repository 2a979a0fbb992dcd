#pragma once

namespace FenwoUtils {

// One node of an XML document, or null for none. It means something only to the parser class that gave it out.
using XMLNodeHandle = void*;

}  // namespace FenwoUtils
