# hovi_add_room(<target> <folder> [libraries...])
# A static library of every source file below a folder. It links only what that folder may use.
function(hovi_add_room target folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
