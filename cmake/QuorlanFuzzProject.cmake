# What every stand-alone libFuzzer project shares: clang, C++20, ccache and
# the sanitizers that run with the fuzzer. Included right after project();
# a target adds `quorlan_fuzz_flags` to what it compiles and links.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "libFuzzer needs clang: configure with CXX=clang++")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

find_program(QUORLAN_CCACHE ccache)
if(QUORLAN_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QUORLAN_CCACHE})
endif()

cmake_path(SET QUORLAN_REPO_ROOT NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/..")

set(quorlan_fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined)

# A fuzzer executable: its own sources compiled with the sanitizers, linked
# with libFuzzer's driver.
function(quorlan_add_fuzzer name)
    add_executable(${name} ${ARGN})
    target_compile_options(${name} PRIVATE
        ${quorlan_fuzz_sanitizers} -fsanitize=fuzzer -fno-omit-frame-pointer -g -Wall -Wextra -Werror)
    target_link_options(${name} PRIVATE ${quorlan_fuzz_sanitizers} -fsanitize=fuzzer)
endfunction()
