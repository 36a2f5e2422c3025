# Compiles through ccache where it is installed, so that a fresh clone builds
# in a minute or two from what an earlier clone compiled. Paths are hashed
# relative to the tree and the build folder is left out of the hash, so the
# same source compiled in another clone is a hit.
option(VARDELIN_CCACHE "Compile through ccache where it is installed" ON)
if(VARDELIN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(VARDELIN_CCACHE_PROGRAM ccache)
  if(VARDELIN_CCACHE_PROGRAM)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${VARDELIN_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  endif()
endif()
