#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (address and undefined-
# behaviour sanitizers on) in build/fuzz and runs each for SECONDS (default 300)
# from a scratch copy of its seed corpus. Exits non-zero when a fuzzer finds
# anything; what it found is left in build/fuzz/findings/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-300}"
build=build/fuzz

# libFuzzer for clang 14 comes with libclang-rt-14-dev.
if ! command -v clang++ >/dev/null ||
   [ -z "$(find /usr/lib/llvm-*/lib/clang -name 'libclang_rt.fuzzer-x86_64.a' 2>/dev/null)" ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y clang libclang-rt-14-dev
fi

# -fsanitize=fuzzer-no-link instruments the library too; the fuzz targets link
# libFuzzer itself (VARDELIN_LIBFUZZER). VARDELIN_SANITIZE adds ASan, with
# LeakSanitizer, and UBSan, each finding fatal.
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DVARDELIN_SANITIZE=ON -DVARDELIN_LIBFUZZER=ON
cmake --build "$build" --target fuzz_list_file fuzz_entry

status=0
for pair in fuzz_list_file:list-file fuzz_entry:entry; do
  target="${pair%%:*}"
  corpus="${pair#*:}"
  work="$build/corpus/$corpus"
  findings="$build/findings/$target"
  # The committed seeds are only read: libFuzzer writes into its first folder.
  rm -rf "$work" "$findings"
  mkdir -p "$work" "$findings"
  cp fuzz/corpus/"$corpus"/* "$work"/
  echo "== $target for ${seconds}s"
  if ! "$build/fuzz/$target" "$work" -max_total_time="$seconds" -max_len=4096 \
       -print_final_stats=1 -artifact_prefix="$findings/" 2>&1 | tee "$build/$target.log"; then
    echo "== $target found something: $(ls "$findings")"
    status=1
  fi
done
exit "$status"
