# Compiler launcher, warnings and sanitizers shared by every target of the tree.

find_program(QUORLAN_CCACHE ccache)
if(QUORLAN_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${QUORLAN_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QUORLAN_CCACHE})
endif()

if(QUORLAN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Our own code is warning-free; third-party headers come in as system headers.
# GCC's maybe-uninitialized and free-nonheap-object analyses misfire on
# optimised builds, plain and sanitizer alike (std::variant and std::string
# moves), so they are left to unoptimised builds.
function(quorlan_strict_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND (QUORLAN_SANITIZE OR NOT CMAKE_BUILD_TYPE STREQUAL "Debug"))
        target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized -Wno-free-nonheap-object)
    endif()
endfunction()
