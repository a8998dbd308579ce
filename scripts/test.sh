#!/usr/bin/env bash
# Installs, builds and runs the whole test suite (Qt Test under CTest, offscreen).
#   scripts/test.sh          the normal build (folder build/)
#   scripts/test.sh --asan   the same suite under AddressSanitizer (folder build-asan/)
#   scripts/test.sh --tsan   the tests that run threads (the run's thread, the
#                            sheet writer, the background work, the server
#                            watch, the ini lock's bounded wait) under
#                            ThreadSanitizer (folder build-tsan/)
# With CI set (the CI job), warnings are errors. The normal build also reads
# the report exports back with LibreOffice (the tests labelled libreoffice,
# installed here with --tests); the sanitizer builds leave them out.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${1:-}" ]; then
  bash scripts/install-deps.sh --tests
else
  bash scripts/install-deps.sh
fi
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()
tests=()
launcher=()
if [ "${1:-}" = "--asan" ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DDIVUV_ASAN=ON)
  # The Firebird client keeps a few allocations of its own until exit.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  tests=(-LE libreoffice)
fi
threaded=(tst_database tst_connecttimeout tst_serverroad tst_backgroundwork tst_workbooks tst_filegen_run tst_cop tst_ini
          tst_generatorwindow tst_frmcop tst_annexwindow tst_workbookwindows tst_errorpane)
if [ "${1:-}" = "--tsan" ]; then
  dir=build-tsan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DDIVUV_TSAN=ON)
  targets=(--target "${threaded[@]}" divuv_writechild)
  tests=(-R "^($(IFS='|'; echo "${threaded[*]}"))\$")
  export TSAN_OPTIONS="halt_on_error=1 detect_deadlocks=0 die_after_fork=0 suppressions=$PWD/scripts/tsan.supp"
  # The sanitizer's shadow memory sits at fixed addresses: a mapping that lands
  # there under address randomisation stops a test before it runs
  # ("failed to allocate"). Without randomisation it is rare (a test can still
  # meet it now and then, with several sanitized tests at once); a test that
  # fails is run up to twice more.
  launcher=(setarch "$(uname -m)" -R)
  tests+=(--repeat until-pass:3)
fi
if [ -n "${CI:-}" ]; then
  flags+=(-DDIVUV_WERROR=ON)
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}"
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
export QT_QPA_PLATFORM=offscreen

# A Firebird server of the tests' own, on a free loopback port, for the tests
# of the server road (they are skipped without it); stopped however the run ends.
server_root="$PWD/$dir/firebird-server"
# (another run of the tests on this machine may take the same port at the same
# moment: the next free one is tried)
port=3057
password="t$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')"
for attempt in 1 2 3 4 5; do
  while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
  if bash scripts/firebird-server.sh start "$server_root" "$port" "$password"; then break; fi
  [ "$attempt" = 5 ] && exit 1
  port=$((port + 1))
done
trap 'bash scripts/firebird-server.sh stop "$server_root"' EXIT
export DIVUV_TEST_SERVER="127.0.0.1/$port"

"${launcher[@]}" ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" "${tests[@]}"

# Permissions do not bind the superuser: the tests of folders and files that
# cannot be written (skipped under root) run again as an unprivileged user,
# from a copy of their programs that user can reach.
if [ "$dir" = build ] && [ "$(id -u)" = 0 ]; then
  unprivileged=$(mktemp -d)
  chmod 755 "$unprivileged"
  cp "$dir/tests/tst_syserror" "$dir/tests/tst_workbooks" "$unprivileged/"
  mkdir "$unprivileged/home"
  chown nobody "$unprivileged/home"
  as_user() { runuser -u nobody -- env HOME="$unprivileged/home" TMPDIR="$unprivileged/home" FIREBIRD_LOCK="$unprivileged/home/firebird" QT_QPA_PLATFORM=offscreen "$@"; }
  status=0
  as_user "$unprivileged/tst_syserror" folderThatCannotBeWritten || status=1
  as_user "$unprivileged/tst_workbooks" readOnlyFolder || status=1
  rm -rf "$unprivileged"
  exit $status
fi
