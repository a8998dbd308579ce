#!/usr/bin/env bash
# A private Firebird 3 server for the tests: its own root folder, configuration,
# security database and port on the loopback address; never the machine's
# service.
#
#   scripts/firebird-server.sh start ROOT PORT PASSWORD   starts it (foreground process in the background),
#                                                         waits until it listens; its PID in ROOT/server.pid
#   scripts/firebird-server.sh stop ROOT                   stops it
set -euo pipefail
cmd=${1:?start or stop}
root=${2:?root folder}

stop() {
  if [ -f "$root/server.pid" ]; then
    pid=$(cat "$root/server.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$root/server.pid"
  fi
}

case "$cmd" in
stop)
  stop
  ;;
start)
  port=${3:?port}
  password=${4:?password}
  fbdir=$(dirname "$(readlink -f /usr/lib/x86_64-linux-gnu/firebird/3.0/plugins)")
  system=/var/lib/firebird/3.0/system
  stop
  rm -rf "$root"
  mkdir -p "$root"
  cp /etc/firebird/3.0/firebird.conf "$root/firebird.conf"
  cat >>"$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
CONF
  cp "$system/security3.fdb" "$root/security3.fdb"
  echo "security.db = $root/security3.fdb" >"$root/databases.conf"
  for f in plugins firebird.msg; do
    ln -s "$fbdir/$f" "$root/$f"
  done
  # The character sets' module is found only from a real folder of the root
  # (through a link the server loads it but defines none of its sets).
  mkdir "$root/intl"
  cp -L "$fbdir"/intl/* "$root/intl/"
  cp "$fbdir/plugins.conf" "$root/plugins.conf" 2>/dev/null || cp /etc/firebird/3.0/plugins.conf "$root/plugins.conf"
  # SYSDBA, and the login the module uses (the product's fixed user).
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncreate or alter user HZNDRUX8 password 'wolk' using plugin Srp;\ncommit;\n" "$password" |
    FIREBIRD="$root" isql-fb -q -user SYSDBA "$root/security3.fdb" >/dev/null
  # Its lock and shared-memory files in a folder of its own: a test that
  # stops another server (SIGSTOP) stops nothing this one waits for.
  mkdir "$root/lock"
  FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" setsid /usr/sbin/firebird >"$root/server.log" 2>&1 &
  echo $! >"$root/server.pid"
  pid=$(cat "$root/server.pid")
  # Listening means our process holds the port's listening socket: another
  # server may have taken the port first, and ours then runs without one.
  hexport=$(printf '%04X' "$port")
  ours_listening() {
    local inode
    for inode in $(awk -v p=":$hexport" '$4 == "0A" && substr($2, length($2) - 4) == p { print $10 }' /proc/net/tcp /proc/net/tcp6); do
      if ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "socket:\[$inode\]"; then return 0; fi
    done
    return 1
  }
  for _ in $(seq 100); do
    if ours_listening; then
      exit 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the Firebird server did not start listening on 127.0.0.1:$port (see $root/server.log)" >&2
  stop
  exit 1
  ;;
*)
  echo "usage: $0 start ROOT PORT PASSWORD | stop ROOT" >&2
  exit 2
  ;;
esac
