# The plug-in itself: the rooms, linked into one library in the staged bundle. What the entry points do not reach is
# left out of it.
set(exports "${CMAKE_CURRENT_LIST_DIR}/Exports.map")

add_library(HoviContainer MODULE applet/EntryPoints.cpp)
target_link_libraries(HoviContainer PRIVATE hovi_container hovi_applet hovi_utils)
# -Bsymbolic: a host may load several applets that export the same names.
target_link_options(HoviContainer PRIVATE "LINKER:--version-script=${exports}" LINKER:-Bsymbolic)
set_target_properties(HoviContainer PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${HOVI_BUNDLE_CONTENTS}/Linux"
    LINK_DEPENDS "${exports}")
add_dependencies(HoviContainer hovi_artwork hovi_helpers)
