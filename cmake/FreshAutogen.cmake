# Ninja's automoc step can miss a source added to an existing build. Call this before creating
# the target: its generated folder is started afresh whenever the list of its sources changes.
function(mochel_fresh_autogen target sources)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}.sources")
    set(old "")
    if(EXISTS "${list_file}")
        file(READ "${list_file}" old)
    endif()
    if(NOT old STREQUAL "${sources}")
        file(REMOVE_RECURSE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen")
        file(WRITE "${list_file}" "${sources}")
    endif()
endfunction()
