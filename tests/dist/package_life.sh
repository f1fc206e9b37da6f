#!/usr/bin/env bash
# The seatwatch package's life in a throwaway root, run by tst_package.sh inside a private mount
# and network namespace: mounts an overlay of this machine's root, then installs the first
# package, upgrades to the second, removes and purges, checking after each step what must be
# there, with which owner and mode, what must be kept and what must be gone. Runs the collector
# as its timer and as a desktop user would, draws through /usr/bin/seatwatch, checks Depends and
# Recommends against what those runs loaded, and runs seatwatchd as its unit would when the
# package has it.
# Usage: package_life.sh <source-dir> <work-dir> <first.deb> <second.deb>
set -euo pipefail
src=$1 tmp=$2 v1=$3 v2=$4
# shellcheck source-path=SCRIPTDIR source=check.sh
. "$src/tests/dist/check.sh"

root=$tmp/root
mkdir -p "$tmp/upper" "$tmp/work" "$root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$tmp/upper,workdir=$tmp/work" "$root"
[ "$(stat -f -c %T "$root")" = overlayfs ] || { echo "FAIL: $root is no overlay"; exit 1; }
mount --bind /proc "$root/proc"
mount --rbind /dev "$root/dev"
# A /run without /run/systemd/system: the maintainer scripts see that systemd does not run
# and leave starting and stopping units alone, as in a container.
mount -t tmpfs tmpfs "$root/run"
mount -t tmpfs tmpfs "$root/tmp"
ip link set lo up
# What only slows a throwaway root down: dpkg's syncs, and man-db's index rebuilt at each step.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/throwaway"
rm -f "$root/var/lib/man-db/auto-update"
# A machine set up by hand (docs/collector.md) has these already; the package meets a fresh one.
rm -rf "$root/opt/seatwatch" "$root/etc/seatwatch" "$root/var/lib/seatwatch"
cp "$v1" "$root/tmp/v1.deb"
cp "$v2" "$root/tmp/v2.deb"

# in_root <command...>: runs it in the throwaway root; with exec_root=exec the calling
# (sub)shell becomes it, so that a background job's id is the program's own.
in_root() {
  ${exec_root:-} chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    TZ="${TZ:-UTC}" "$@"
}
# unit_key <unit> <key>: the unit's last setting of key (as systemd, the last one wins).
unit_key() {
  sed -n "s/^$2=//p" "$root/lib/systemd/system/$1" | tail -n 1
}
# Tracing a run named <name> (the trace argument of as_unit and as_user; "" for none): the
# dynamic loader, told inside the dropped privileges so that only the program is recorded,
# names every shared object it maps, dlopen()ed drivers and plugins included. For the run
# that draws, the window's, strace, as root around everything, names the fonts it opens.
# Both go to /tmp/loads.
mkdir -m 1777 "$root/tmp/loads"
tracer() {
  [ "$1" != window ] || echo strace -f -qq -e trace=openat -e status=successful -o "/tmp/loads/$1.strace"
}
loader() {
  [ -z "$1" ] || echo env LD_DEBUG=files,libs LD_DEBUG_OUTPUT="/tmp/loads/$1.ld"
}
# as_unit <unit> <trace>: runs the unit's ExecStart as the unit would: its user, group and
# supplementary groups, umask, working folder and environment.
as_unit() {
  local unit=$1 dir
  dir=$(unit_key "$unit" WorkingDirectory)
  # shellcheck disable=SC2046 # the unit's command line and environment are words
  in_root $(tracer "$2") env $(unit_key "$unit" Environment) \
    setpriv --reuid "$(unit_key "$unit" User)" --regid "$(unit_key "$unit" Group)" --init-groups \
    sh -c 'umask "$1" && cd "$2" && shift 2 && exec "$@"' sh \
    "$(unit_key "$unit" UMask)" "${dir:-/}" $(loader "$2") $(unit_key "$unit" ExecStart)
}
# as_user <user> <umask> <trace> <command...>: a desktop user's process.
as_user() {
  local user=$1 mask=$2 trace=$3
  shift 3
  # shellcheck disable=SC2046
  in_root $(tracer "$trace") setpriv --reuid "$user" --regid "$user" --init-groups \
    sh -c 'umask "$1" && shift && exec "$@"' sh "$mask" $(loader "$trace") "$@"
}

has_service=
if dpkg-deb -c "$v1" | grep ' ./usr/sbin/seatwatchd$' >/dev/null; then has_service=1; fi

# The owner, group, mode and kind of every installed path: one row per path. Directories
# the package shares with others (/usr, /usr/share/man ...) are root's 0755, unlisted.
# "service" rows hold only for a package with seatwatchd.
expected_paths() {
  local path owner group mode kind when
  while read -r path owner group mode kind when; do
    [ -z "$path" ] || [ "${path:0:1}" = '#' ] && continue
    [ "$when" = service ] && [ -z "$has_service" ] && continue
    echo "$path $owner $group $mode $kind"
  done <<'EOF'
# path                                              owner     group     mode kind when
/opt/seatwatch                                      root      root      755  d    always
/opt/seatwatch/seatwatch                            root      root      755  f    always
/opt/seatwatch/getLicData                           root      root      755  f    always
/opt/seatwatch/light_on.ico                         root      root      644  f    always
/opt/seatwatch/light_off.ico                        root      root      644  f    always
/opt/seatwatch/data                                 seatwatch seatwatch 2770 d    always
/var/lib/seatwatch                                  seatwatch seatwatch 2770 d    always
/etc/seatwatch                                      root      root      755  d    always
/etc/seatwatch/seatwatchd.conf                      root      seatwatch 640  f    always
/usr/bin/seatwatch                                  root      root      755  f    always
/usr/sbin/seatwatchd                                root      root      755  f    service
/lib/systemd/system/seatwatch-collector.service     root      root      644  f    always
/lib/systemd/system/seatwatch-collector.timer       root      root      644  f    always
/lib/systemd/system/seatwatchd.service              root      root      644  f    service
/usr/lib/sysusers.d/seatwatch.conf                  root      root      644  f    always
/usr/lib/tmpfiles.d/seatwatch.conf                  root      root      644  f    always
/usr/share/applications/seatwatch.desktop           root      root      644  f    always
/usr/share/icons/hicolor/16x16/apps/seatwatch.png   root      root      644  f    always
/usr/share/icons/hicolor/32x32/apps/seatwatch.png   root      root      644  f    always
/usr/share/icons/hicolor/48x48/apps/seatwatch.png   root      root      644  f    always
/usr/share/icons/hicolor/64x64/apps/seatwatch.png   root      root      644  f    always
/usr/share/man/man1/seatwatch.1.gz                  root      root      644  f    always
/usr/share/man/man1/getLicData.1.gz                 root      root      644  f    always
/usr/share/man/man8/seatwatchd.8.gz                 root      root      644  f    service
/usr/share/seatwatch/seatwatch-rules.yml            root      root      644  f    always
/usr/share/doc/seatwatch/copyright                  root      root      644  f    always
/usr/share/doc/seatwatch/changelog.gz               root      root      644  f    always
/usr/share/doc/seatwatch/install.md.gz              root      root      644  f    always
/usr/share/doc/seatwatch/collector.md.gz            root      root      644  f    always
/usr/share/doc/seatwatch/archive.md.gz              root      root      644  f    always
/usr/share/doc/seatwatch/buying.md.gz               root      root      644  f    always
/usr/share/doc/seatwatch/examples/getLicData.conf   root      root      644  f    always
/usr/share/lintian/overrides/seatwatch              root      root      644  f    always
EOF
}
# What is there: every path dpkg lists for the package, and the folders it makes.
actual_paths() {
  { in_root dpkg-query -L seatwatch; printf '%s\n' /opt/seatwatch/data /var/lib/seatwatch; } |
    grep -vx '/\.' | sort -u | in_root xargs -r -d '\n' stat -L -c '%n %U %G %a %A' |
    awk '{print $1, $2, $3, $4, substr($5, 1, 1) == "-" ? "f" : substr($5, 1, 1)}' | sort
}
check_paths() {
  local step=$1
  actual_paths >"$tmp/actual"
  expected_paths >"$tmp/expected"
  # Unlisted directories, the shared ones, are expected as root's 0755.
  awk '{print $1}' "$tmp/expected" >"$tmp/listed"
  awk '$5 == "d" {print $1}' "$tmp/actual" | { grep -vxF -f "$tmp/listed" || true; } |
    sed 's/$/ root root 755 d/' >>"$tmp/expected"
  sort -o "$tmp/expected" "$tmp/expected"
  diff -U0 "$tmp/expected" "$tmp/actual" >"$tmp/paths.diff" || {
    fail "$step: owners and modes of the installed paths (- expected, + found):"
    grep '^[-+]/' "$tmp/paths.diff"
  }
}
# owner_mode <path>: "owner group mode", the names as the throwaway root knows them.
owner_mode() {
  in_root stat -c '%U %G %a' "$1" 2>/dev/null
}
day_files() {
  (cd "$root/opt/seatwatch/data" && cat curData*.txt) 2>/dev/null
}

check "seatwatch is not installed on this machine already" sh -c '! chroot "$0" dpkg-query -W seatwatch >/dev/null 2>&1' "$root"

# --- install ------------------------------------------------------------------------------
in_root dpkg -i /tmp/v1.deb </dev/null >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "install"; }
check_paths install
passwd_line=$(in_root getent passwd seatwatch || true)
IFS=: read -r _ _ uid gid _ home shell <<<"$passwd_line"
check "a system user seatwatch with no home and no login ($passwd_line)" \
  test -n "$passwd_line" -a "${uid:-1000}" -lt 1000 -a "$home" = /nonexistent -a "$shell" = /usr/sbin/nologin
check "its group is seatwatch" test "$(in_root getent group "$gid" | cut -d: -f1)" = seatwatch
check "the settings' mode is a dpkg-statoverride" \
  test "$(in_root dpkg-statoverride --list /etc/seatwatch/seatwatchd.conf)" = "root seatwatch 640 /etc/seatwatch/seatwatchd.conf"
check "the settings are a conffile" sh -c "chroot '$root' dpkg-query -W -f='\${Conffiles}' seatwatch | grep -q ' /etc/seatwatch/seatwatchd.conf '"
check "no getLicData.conf is shipped beside the programs" test ! -e "$root/opt/seatwatch/getLicData.conf"
check "the collector's timer is not enabled" test ! -e "$root/etc/systemd/system/timers.target.wants/seatwatch-collector.timer"
if [ -n "$has_service" ]; then
  check "seatwatchd.service is enabled" test -L "$root/etc/systemd/system/multi-user.target.wants/seatwatchd.service"
fi

# The administrator's settings, from the example: a simulated licence server, and an
# archive password kept as docs/collector.md says.
{ cat "$root/usr/share/doc/seatwatch/examples/getLicData.conf"; echo mode=simulate; } >"$root/opt/seatwatch/getLicData.conf"
in_root install -m 0600 -o seatwatch -g seatwatch /dev/null /etc/seatwatch/pgpass

# The timer's run, as its service unit runs the collector.
as_unit seatwatch-collector.service timer >"$tmp/run.log" 2>&1 || { cat "$tmp/run.log"; fail "the collector run as its unit"; }
day=$(cd "$root/opt/seatwatch/data" && ls curData*.txt 2>/dev/null | head -n 1)
check "the timer's run wrote a day file of the service's group, for it alone ($day)" \
  test -n "$day" -a "$(owner_mode "/opt/seatwatch/data/$day")" = "seatwatch seatwatch 660"

# A desktop user the administrator added to the group, as docs/install.md says.
in_root useradd --no-create-home --shell /bin/sh alice
in_root usermod -aG seatwatch alice
as_user alice 0022 window /usr/bin/seatwatch --render "/opt/seatwatch/data/$day" --output /tmp/alice.png \
  >"$tmp/run.log" 2>&1 || { cat "$tmp/run.log"; fail "seatwatch --render through /usr/bin/seatwatch"; }
check "/usr/bin/seatwatch starts the window's program with the service's umask" \
  test "$(owner_mode /tmp/alice.png)" = "alice alice 660"
# The window's collector, started by the window with that umask, appends to the timer's day
# file; with a PostgreSQL archive that cannot be reached it loads the driver and fails only
# at the archive (exit code 6), after the sample is stored.
cp "$root/opt/seatwatch/getLicData.conf" "$tmp/getLicData.conf"
echo "archive=postgresql://collector@127.0.0.1:1/seatwatch" >>"$root/opt/seatwatch/getLicData.conf"
code=0
as_user alice 0007 postgresql /opt/seatwatch/getLicData >"$tmp/run.log" 2>&1 || code=$?
check "the window's collector as a group member stored its sample, then failed at the archive (exit code $code)" test "$code" = 6
cp "$tmp/getLicData.conf" "$root/opt/seatwatch/getLicData.conf"
check "both samples are in the day files" test "$(day_files | wc -l)" = 2
check "the day file stayed the service's group's" \
  test "$(owner_mode "/opt/seatwatch/data/$day")" = "seatwatch seatwatch 660"

if [ -n "$has_service" ]; then
  listen=127.0.0.1:9731
  # serve <trace>: seatwatchd as its unit starts it, until /healthz gives any HTTP answer
  # (30 s at most); its status code and body are left in $tmp/healthz.
  serve() {
    (exec_root='exec' as_unit seatwatchd.service "$1") >"$tmp/seatwatchd.log" 2>&1 &
    service=$!
    local deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$service" 2>/dev/null; do
      if in_root curl -sS -w '\nstatus %{http_code}\n' "http://$listen/healthz" >"$tmp/healthz" 2>/dev/null; then
        return 0
      fi
      sleep 0.1
    done
    cat "$tmp/seatwatchd.log"
    return 1
  }
  unserve() {
    kill "$service" 2>/dev/null || true
    wait "$service" 2>/dev/null || true
  }
  # As installed: no host, so the service idles and /healthz says so: healthy, no host listed.
  if serve ""; then
    check "with no host, /healthz answers 200 with no host: $(tr '\n' ' ' <"$tmp/healthz")" \
      sh -c "grep -qx 'status 200' '$tmp/healthz' && tr -d ' \n' <'$tmp/healthz' | grep -q '\"hosts\":\[\]'"
  else
    fail "seatwatchd with the shipped settings answers /healthz"
  fi
  unserve
  # One simulated host.
  cp "$root/etc/seatwatch/seatwatchd.conf" "$tmp/seatwatchd.conf"
  printf '\n[host licsim]\nmode=simulate\n' >>"$root/etc/seatwatch/seatwatchd.conf"
  if serve service; then
    check "with a host, /healthz answers 200: $(tr '\n' ' ' <"$tmp/healthz")" grep -qx 'status 200' "$tmp/healthz"
    check "seatwatchd's /metrics pass promtool" sh -c \
      "chroot '$root' curl -fsS http://$listen/metrics | promtool check metrics"
  else
    fail "seatwatchd with one simulated host answers /healthz"
  fi
  unserve
  cp "$tmp/seatwatchd.conf" "$root/etc/seatwatch/seatwatchd.conf"
fi

# Depends and Recommends against what was loaded: every package a program loaded from is
# reached through Depends (through Recommends for the PostgreSQL archive), and every entry
# of them was loaded (systemd only runs the maintainer scripts' steps).
in_root python3 - /tmp/loads <"$src/tests/dist/loaded_packages.py" >"$tmp/loads.log" 2>&1 ||
  { fail "Depends and Recommends against the loaded libraries and fonts:"; cat "$tmp/loads.log"; }

# --- upgrade ------------------------------------------------------------------------------
echo "# changed by the administrator" >>"$root/etc/seatwatch/seatwatchd.conf"
cp "$root/etc/seatwatch/seatwatchd.conf" "$tmp/conf.before"
samples=$(day_files | md5sum)
in_root dpkg -i /tmp/v2.deb </dev/null >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "upgrade"; }
check "upgraded to the second version" test "$(in_root dpkg-query -W -f='${Version}' seatwatch)" = "$(dpkg-deb -f "$v2" Version)"
check_paths upgrade
check "upgrade kept the administrator's settings" cmp -s "$tmp/conf.before" "$root/etc/seatwatch/seatwatchd.conf"
check "upgrade kept getLicData.conf" cmp -s "$tmp/getLicData.conf" "$root/opt/seatwatch/getLicData.conf"
check "upgrade kept the samples" test "$(day_files | md5sum)" = "$samples"
check "upgrade kept the user's id" test "$(in_root id -u seatwatch)" = "$uid"

# --- remove -------------------------------------------------------------------------------
in_root dpkg -r seatwatch </dev/null >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "remove"; }
for gone in /opt/seatwatch/seatwatch /opt/seatwatch/getLicData /usr/bin/seatwatch /usr/sbin/seatwatchd \
  /lib/systemd/system/seatwatch-collector.timer /lib/systemd/system/seatwatchd.service; do
  check "remove deleted $gone" test ! -e "$root$gone"
done
check "remove kept the samples" test "$(day_files | md5sum)" = "$samples"
check "remove kept the administrator's settings" cmp -s "$tmp/conf.before" "$root/etc/seatwatch/seatwatchd.conf"
check "remove kept getLicData.conf" cmp -s "$tmp/getLicData.conf" "$root/opt/seatwatch/getLicData.conf"
check "remove kept the service's data folder" test -d "$root/var/lib/seatwatch"
check "remove kept the archive's password file" test -f "$root/etc/seatwatch/pgpass"

# --- purge --------------------------------------------------------------------------------
in_root dpkg -P seatwatch </dev/null >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "purge"; }
for gone in /opt/seatwatch /var/lib/seatwatch /etc/seatwatch; do
  check "purge deleted $gone" test ! -e "$root$gone"
done
check "purge removed the statoverride" test -z "$(in_root dpkg-statoverride --list /etc/seatwatch/seatwatchd.conf)"
check "purge kept the system user" test "$(in_root id -u seatwatch 2>/dev/null)" = "$uid"
check "nothing of the package is left in dpkg's records" sh -c '! chroot "$0" dpkg-query -W seatwatch >/dev/null 2>&1' "$root"
exit $((failures > 0))
