#!/usr/bin/env bash
# Builds the parsers' fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for SECONDS (default 60) on a copy of its corpus.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]      e.g. tools/fuzz.sh 600 ini formats
#
# TARGET is a name from tests/fuzz/fuzz_<name>.cpp; without one, every target runs. The build
# goes to build-fuzz (ZVO_FUZZ_BUILD overrides); extra libFuzzer flags come from FUZZ_FLAGS
# (e.g. FUZZ_FLAGS="-fork=2 -ignore_crashes=1" to go on past findings). Exits 1 on a finding
# and says where its input is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZVO_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-60}
[ $# -gt 0 ] && shift
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "clang is missing: apt-get install clang" >&2
  exit 2
fi
if [ ! -f "$(clang++ -print-runtime-dir)/libclang_rt.fuzzer-x86_64.a" ]; then
  echo "the libFuzzer runtime is missing: apt-get install clang (it brings libclang-rt-14-dev)" >&2
  exit 2
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$f" .cpp)
    targets+=("${name#fuzz_}")
  done
fi
for t in "${targets[@]}"; do
  if [ ! -f "$root/tests/fuzz/fuzz_$t.cpp" ]; then
    echo "no fuzz target '$t' (tests/fuzz/fuzz_$t.cpp)" >&2
    exit 2
  fi
done

sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DZVO_FUZZ=ON >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
summary=()
found=0
for t in "${targets[@]}"; do
  work="$build/fuzz-work/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp "$root/tests/fuzz/corpus/$t/"* "$work/corpus/"
  echo "== fuzz_$t for ${seconds}s (log: $work/log)"
  status=0
  # shellcheck disable=SC2086
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -dict="$root/tests/fuzz/dict/$t.dict" -artifact_prefix="$work/" -print_final_stats=1 \
    ${FUZZ_FLAGS:-} "$work/corpus" >"$work/log" 2>&1 || status=$?
  execs=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$work/log" | tail -1 | grep -o '[0-9]*$' || true)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | tail -1 | grep -o '[0-9]*$' || true)
  if [ -z "$runs" ]; then # fork mode prints no final stats: its last status line counts
    runs=$(grep -o '^#[0-9]*' "$work/log" | tail -1 | tr -d '#' || true)
    [ -n "$runs" ] && execs=$((runs / (seconds > 0 ? seconds : 1)))
  fi
  crashes=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort)
  if [ "$status" -ne 0 ] || [ -n "$crashes" ]; then
    found=1
    summary+=("fuzz_$t: FINDING (exit $status), ${runs:-?} runs, ${execs:-?} exec/s")
    grep -E '==fuzz==|ERROR: (Address|Undefined|libFuzzer)|runtime error|SUMMARY' "$work/log" | head -20 || true
    for c in $crashes; do
      echo "   input: $c"
      echo "   hex:   $(head -c 1024 "$c" | od -An -tx1 -v | tr -d ' \n')"
      echo "   again: $build/tests/fuzz/fuzz_$t $c"
    done
  else
    summary+=("fuzz_$t: no finding, ${runs:-?} runs, ${execs:-?} exec/s, corpus $(ls "$work/corpus" | wc -l) inputs")
  fi
done
echo
printf '%s\n' "${summary[@]}"
exit $found
