# SPDX-License-Identifier: GPL-3.0-or-later
# A Release build takes Debian's own compiler and linker flags with every
# hardening feature on (dpkg-buildflags with hardening=+all), as Debian's
# packages are built: the stack protector, _FORTIFY_SOURCE, format string
# checks, and relocations made read-only and bound at start (relro, now).
# Its -ffile-prefix-map names files relative to the source folder, so that
# two packages of one commit are the same wherever they were built. The
# debugging information it asks for is left out: a Release build is the
# program as shipped, and the package strips it anyway. Its -O2 is left out
# too: the optimisation level stays the build type's own (-O3), at which the
# walk's speed is measured.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR ZORVEL_SANITIZE OR ZORVEL_TSAN OR ZORVEL_FUZZ)
    return()
endif()

find_program(ZORVEL_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(zorvel_debian_flags variable out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${ZORVEL_DPKG_BUILDFLAGS} --get ${variable}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(REMOVE_ITEM flags -g -O2)
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

zorvel_debian_flags(CPPFLAGS zorvel_cppflags)
zorvel_debian_flags(CXXFLAGS zorvel_cxxflags)
zorvel_debian_flags(LDFLAGS zorvel_ldflags)
add_compile_options(${zorvel_cppflags} ${zorvel_cxxflags})
add_link_options(${zorvel_ldflags})
message(STATUS "Hardened Release build: ${zorvel_cppflags} ${zorvel_cxxflags} ${zorvel_ldflags}")
