#!/usr/bin/env bash
# Builds the bridge's libFuzzer target with clang in build-fuzz/ and runs it for SECONDS (default 30)
# over the committed seed corpus. New inputs it finds stay in build-fuzz/corpus, never in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
san="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -Wno-dev \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMO_CORE_ONLY=ON -DVEMO_FUZZ=ON \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz --target vemo_bridge_fuzz
mkdir -p build-fuzz/corpus
ASAN_OPTIONS=detect_leaks=1 build-fuzz/tests/fuzz/vemo_bridge_fuzz \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
  build-fuzz/corpus tests/fuzz/corpus
