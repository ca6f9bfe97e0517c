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
function(quorlan_strict_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
