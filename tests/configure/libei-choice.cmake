# Which click route desktop/ei builds, against a stand-in libei of version 1.3
# (too old: no ei_ping) and 1.3.901 (the pre-release of 1.4 that Debian 13
# ships, with ei_ping), one build tree configured again and again as a
# builder's tree is: AUTO follows what pkg-config finds at each configure, ON
# and OFF stay, ON without libei 1.3.901 stops the configure.
#   cmake -DSOURCE=<tree> -DWORK=<folder> [-DGENERATOR=<name>] -P libei-choice.cmake
cmake_minimum_required(VERSION 3.25)
find_program(PKG_CONFIG NAMES pkg-config pkgconf)
if(NOT PKG_CONFIG)
  message("SKIP: no pkg-config")
  return()
endif()
if(NOT GENERATOR)
  set(GENERATOR "Unix Makefiles")
endif()

file(REMOVE_RECURSE ${WORK})
foreach(version 1.3.0 1.3.901)
  file(WRITE ${WORK}/pc-${version}/libei-1.0.pc
    "Name: libei\nDescription: stand-in\nVersion: ${version}\nCflags:\nLibs:\n")
endforeach()
set(tree ${SOURCE}/tests/configure/libei)
set(failures 0)
set(expected_route_libei ON)
set(expected_route_uinput OFF)

# configure(<case> <build> <libei version or none> <expected: libei, uinput or fails> [-D...])
function(configure what build version expected)
  if(version STREQUAL "none")
    set(ENV{PKG_CONFIG_LIBDIR} ${WORK}/none)
  else()
    set(ENV{PKG_CONFIG_LIBDIR} ${WORK}/pc-${version})
  endif()
  unset(ENV{PKG_CONFIG_PATH})
  execute_process(COMMAND ${CMAKE_COMMAND} -G ${GENERATOR} -S ${tree} -B ${WORK}/${build}
    -DVARDELIN_SOURCE=${SOURCE} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "fails")
    set(got "configured")
    if(NOT status EQUAL 0 AND output MATCHES "1\\.3\\.901 or later")
      set(got fails)
    endif()
  elseif(NOT status EQUAL 0)
    set(got "a failed configure")
  else()
    file(READ ${WORK}/${build}/route.txt got)
    # The route and what the tests and benchmarks of the desktop's pointer read.
    set(expected "${expected} ${expected_route_${expected}}")
  endif()
  if(got STREQUAL expected)
    message("ok: ${what}: ${got}")
  else()
    message("FAIL: ${what}: expected ${expected}, got ${got}\n${output}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

configure("AUTO, libei 1.3" tree 1.3.0 uinput)
configure("the same tree, libei 1.3.901 installed since" tree 1.3.901 libei)
configure("the same tree, libei removed" tree none uinput)
configure("the same tree, OFF chosen, libei 1.3.901" tree 1.3.901 uinput -DVARDELIN_WITH_LIBEI=OFF)
configure("the same tree, OFF kept" tree 1.3.901 uinput)
configure("the same tree, AUTO again" tree 1.3.901 libei -DVARDELIN_WITH_LIBEI=AUTO)
configure("ON, libei 1.3" on 1.3.0 fails -DVARDELIN_WITH_LIBEI=ON)
configure("ON, libei 1.3.901" on 1.3.901 libei -DVARDELIN_WITH_LIBEI=ON)
configure("OFF at the first configure, libei 1.3.901" off 1.3.901 uinput -DVARDELIN_WITH_LIBEI:BOOL=OFF)
# A tree whose first configure seeded the former plain option with what it
# found: that was no choice, and the route follows pkg-config.
file(WRITE ${WORK}/seeded/CMakeCache.txt "VARDELIN_WITH_LIBEI:BOOL=OFF\n")
configure("a tree seeded OFF by the former option, libei 1.3.901" seeded 1.3.901 libei)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the route choices above are wrong")
endif()
