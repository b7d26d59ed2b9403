#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is build/bin); with target names, only
# those and what they need.
set -euo pipefail
cd "$(dirname "$0")/.."
# Through ccache when it is installed, the checkout's own paths taken from the build folder (the
# system's stay whole): a copy of the checkout in another folder, at any depth
# (scripts/test-any-folder.sh builds one), reuses what this one compiled.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER-ccache}"
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER-ccache}"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR-true}"
fi
# Configured once: after that the build itself configures again when a CMakeLists.txt changes or a
# source folder gains or loses a file, so a built checkout starts its build at once.
if [ ! -f build/build.ninja ] || [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target "$@"
else
  cmake --build build -j"$(nproc)"
fi
