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
# GCC's maybe-uninitialized analysis misfires on optimised sanitizer builds
# (std::variant and std::string moves), so it stays a warning-free check only
# in the plain build.
function(quorlan_strict_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    if(QUORLAN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
endfunction()
