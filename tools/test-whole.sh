#!/usr/bin/env bash
# Runs every GoogleTest executable of a built tree whole, in one process each and shuffled,
# so state one test leaks into the next shows (CTest runs one test a process, which hides it).
#   tools/test-whole.sh [build-dir] [seed...]   defaults: build, seed 1
# A seed of "none" runs the tests in their order of definition, unshuffled.
# Each executable runs in the folder CTest runs its tests in, several at once
# (ORV_WHOLE_JOBS, default the number of cores); one log per executable and seed is kept in
# <build-dir>/test-whole/. A run that fails is named with the command that repeats it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1)
jobs=${ORV_WHOLE_JOBS:-$(nproc)}
logs="$dir/test-whole"
rm -rf "$logs"
mkdir -p "$logs"
# The sanitizers stop at their first report, as under tools/test.sh.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Each executable with the folder CTest runs it in, as CTest lists them, the largest first: the
# played tests' executables, which take longest, start at once and the small ones fill the gaps.
ctest --test-dir "$dir" --show-only=json-v1 |
  jq -r '.tests[] | select(any(.command[]; startswith("--gtest_filter="))) |
         [.command[0], (.properties[] | select(.name == "WORKING_DIRECTORY") | .value)] | @tsv' |
  sort -u |
  while IFS=$'\t' read -r exe wd; do printf '%s\t%s\t%s\n' "$(stat -c %s "$exe")" "$exe" "$wd"; done |
  sort -k1,1nr | cut -f2- >"$logs/executables.tsv"
[ -s "$logs/executables.tsv" ] || { echo "no test executables in $dir"; exit 1; }

run_one() {  # executable, folder, seed, log folder
  local log start=$SECONDS order=(--gtest_shuffle "--gtest_random_seed=$3")
  log="$4/$(basename "$1").seed$3.log"
  [ "$3" != none ] || order=()
  if (cd "$2" && timeout 1800 "$1" "${order[@]}") >"$log" 2>&1; then
    echo "ok     $(basename "$1") (seed $3, $((SECONDS - start)) s)"
  else
    echo "FAILED $(basename "$1") (seed $3, $((SECONDS - start)) s): see $log; again: (cd $2 && $1 ${order[*]})"
    grep -oE '^\[  FAILED  \] [^ ]+\.[^ ]+' "$log" | sort -u | sed 's/^/         /' || true
    touch "$log.failed"
  fi
}
export -f run_one

for seed in "${seeds[@]}"; do
  while IFS=$'\t' read -r exe wd; do printf '%s\0%s\0%s\0%s\0' "$exe" "$wd" "$seed" "$logs"; done \
    <"$logs/executables.tsv"
done | xargs -0 -n 4 -P "$jobs" bash -c 'run_one "$@"' _

failed=$(find "$logs" -name '*.failed' | wc -l)
echo "$(wc -l <"$logs/executables.tsv") executables, seeds ${seeds[*]}: $failed runs failed"
[ "$failed" -eq 0 ]
