# Compiler launcher, warnings and sanitizers shared by every target of the tree.

find_program(QUORLAN_CCACHE ccache)
if(QUORLAN_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${QUORLAN_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QUORLAN_CCACHE})
endif()

# A ceiling on parallel compiles and links for any build of the tree, however
# it is started (ninja alone runs every core plus two): one job per 1.5 GB of
# the machine's memory, 1 GB left to the system. scripts/build.sh lowers the
# count further to the memory free at the time.
cmake_host_system_information(RESULT quorlan_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR quorlan_memory_jobs "(${quorlan_memory_mib} - 1024) / 1536")
if(quorlan_memory_jobs LESS 1)
    set(quorlan_memory_jobs 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS quorlan_memory=${quorlan_memory_jobs})
set(CMAKE_JOB_POOL_COMPILE quorlan_memory)
set(CMAKE_JOB_POOL_LINK quorlan_memory)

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
