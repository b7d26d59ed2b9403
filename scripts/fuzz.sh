#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang 14 (address and undefined-behaviour sanitizers)
# into build-fuzz/ and runs one of them over a copy of its seeds.
#   scripts/fuzz.sh [target (registro_pagos, pagos_archivo)] [seconds (600)]
set -euo pipefail
cd "$(dirname "$0")/.."
objetivo=${1:-registro_pagos}
segundos=${2:-600}

if ! command -v clang++-14 >/dev/null || ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVZ_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build build-fuzz -j4 --target "fuzz_${objetivo}"

corpus=build-fuzz/fuzz/corpus_${objetivo}
mkdir -p "$corpus"
cp -n fuzz/seeds/"${objetivo}"/* "$corpus"/ 2>/dev/null || true
cd build-fuzz/fuzz
QT_QPA_PLATFORM=offscreen ./"fuzz_${objetivo}" -max_total_time="$segundos" -max_len=20000 -print_final_stats=1 \
  "corpus_${objetivo}"
