#!/usr/bin/env bash
# scripts/setup with PATH narrowed to a directory of stand-ins: which
# programs and files it finds, what it reports as missing, and what it
# asks apt-get to do as root and as another user. Nothing is installed:
# apt-get and id are stand-ins too.
#   setup_test.sh SETUP_SCRIPT CASE
set -euo pipefail
setup="$1"
case_name="$2"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin" "$work/prefix"
# What the script itself runs.
for tool in bash head sed; do ln -s "$(command -v "$tool")" "$bin/$tool"; done

stub() {  # stub NAME [OUTPUT]: a program that prints OUTPUT
  printf '#!%s\necho "%s"\n' "$(command -v bash)" "${2:-}" > "$bin/$1"
  chmod +x "$bin/$1"
}
gtest() { mkdir -p "$work/prefix/lib/x86_64-linux-gnu/cmake/GTest"
  touch "$work/prefix/lib/x86_64-linux-gnu/cmake/GTest/GTestConfig.cmake"; }
zlib() { mkdir -p "$work/prefix/include"; touch "$work/prefix/include/zlib.h"; }
everything() {
  stub g++; stub cmake "cmake version 3.25.1"; stub make; stub python3; stub iconv
  stub glpsol; stub rsvg-convert; stub clp; stub cbc; stub mandoc; stub man; gtest; zlib
}
# apt-get notes every call in a file.
apt() { printf '#!%s\necho "$*" >> "%s/apt.log"\n' "$(command -v bash)" "$work" > "$bin/apt-get"
  chmod +x "$bin/apt-get"; }
user() { stub id "$1"; }

expect_status=0
expect_out=()    # lines the output must hold
expect_apt=""    # the calls of apt-get, "" for none
args=()
case "$case_name" in
  nothing_there)
    user 1000; args=(--check); expect_status=1
    expect_out=("setup: missing: a C++20 compiler (g++), CMake 3.25 or later, make, GoogleTest, iconv, zlib (lprun reads gzip-compressed models), python3, glpsol, rsvg-convert, clp, cbc, PuLP, mandoc, man"
                "setup: Debian packages: g++ cmake make libgtest-dev libgmock-dev libc-bin zlib1g-dev python3 glpk-utils librsvg2-bin coinor-clp coinor-cbc python3-pulp mandoc man-db") ;;
  nothing_there_for_the_build)
    user 1000; args=(--check build); expect_status=1
    expect_out=("setup: missing: a C++20 compiler (g++), CMake 3.25 or later, make, GoogleTest, iconv, zlib (lprun reads gzip-compressed models)"
                "setup: Debian packages: g++ cmake make libgtest-dev libgmock-dev libc-bin zlib1g-dev") ;;
  build_needs_no_test_tools)
    everything; rm "$bin/python3" "$bin/glpsol" "$bin/rsvg-convert" "$bin/clp" "$bin/cbc" \
      "$bin/mandoc" "$bin/man"; user 1000; apt; args=(build) ;;
  pulp_missing)
    # A python3 that has no pulp to import.
    everything; printf '#!%s\n[ "$1" = -c ] && exit 1\nexit 0\n' "$(command -v bash)" > "$bin/python3"
    rm "$bin/mandoc"; user 1000; apt; args=(--check); expect_status=1
    expect_out=("setup: missing: PuLP, mandoc" "setup: Debian packages: python3-pulp mandoc") ;;
  test_needs_the_test_tools)
    everything; rm "$bin/rsvg-convert"; user 1000; apt; args=(test); expect_status=1
    expect_out=("setup: missing: rsvg-convert" "  sudo apt-get update && sudo apt-get install -y librsvg2-bin") ;;
  everything_there)
    everything; user 1000; apt ;;
  everything_there_check)
    everything; user 0; apt; args=(--check) ;;
  cmake_too_old)
    everything; stub cmake "cmake version 3.18.4"; user 1000; args=(--check); expect_status=1
    expect_out=("setup: missing: CMake 3.25 or later" "setup: Debian packages: cmake") ;;
  cmake_4_is_new_enough)
    everything; stub cmake "cmake version 4.0.2"; user 1000 ;;
  cxx_instead_of_gxx)
    everything; rm "$bin/g++"; stub c++; user 1000 ;;
  gtest_in_lib_cmake)
    everything; rm -r "$work/prefix/lib"; mkdir -p "$work/prefix/lib/cmake/GTest"
    touch "$work/prefix/lib/cmake/GTest/GTestConfig.cmake"; user 1000 ;;
  not_root_says_how)
    everything; rm "$bin/glpsol"; rm -r "$work/prefix/lib"; user 1000; apt; expect_status=1
    expect_out=("setup: missing: GoogleTest, glpsol" "setup: install them as root with:"
                "  sudo apt-get update && sudo apt-get install -y libgtest-dev libgmock-dev glpk-utils") ;;
  root_installs)
    everything; rm "$bin/glpsol" "$bin/python3"; user 0; apt
    expect_out=("setup: installing python3 glpk-utils python3-pulp")
    expect_apt=$'update -qq\ninstall -y -qq python3 glpk-utils python3-pulp' ;;
  check_as_root_installs_nothing)
    everything; rm "$bin/make"; user 0; apt; args=(--check); expect_status=1
    expect_out=("setup: missing: make") ;;
  no_apt_get)
    everything; rm "$bin/iconv"; user 0; expect_status=1
    expect_out=("setup: missing: iconv"
                "setup: install them with this system's package manager, then run the command again") ;;
  bad_argument)
    everything; user 0; apt; args=(--install); expect_status=2
    expect_out=("usage: $setup [--check] [build|test]") ;;
  *) echo "no case $case_name" >&2; exit 2 ;;
esac

status=0
out="$(PATH="$bin" LP_SETUP_PREFIXES="$work/prefix" LP_SETUP_SYSTEM_PYTHON= "$bin/bash" "$setup" "${args[@]}" 2>&1)" || status=$?
fail=0
if [ "$status" != "$expect_status" ]; then
  echo "exit status $status, expected $expect_status"; fail=1
fi
for line in "${expect_out[@]}"; do
  if ! grep -qxF -- "$line" <<<"$out"; then echo "output lacks: $line"; fail=1; fi
done
if [ ${#expect_out[@]} -eq 0 ] && [ -n "$out" ]; then echo "unexpected output"; fail=1; fi
got_apt="$(cat "$work/apt.log" 2>/dev/null || true)"
if [ "$got_apt" != "$expect_apt" ]; then
  echo "apt-get calls: [$got_apt], expected [$expect_apt]"; fail=1
fi
if [ "$fail" != 0 ]; then
  echo "--- output of setup:"; echo "$out"; exit 1
fi
