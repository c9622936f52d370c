#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private CUPS spooler for the printing tests: its own configuration, spool
# and log folders and a local socket inside FOLDER, and the queues "Test"
# (the default), "Second" and "Closed" (refusing jobs), on US Letter, and
# "A4" and "Letter", whose drivers default to those papers; all print into
# /dev/null.
# Clients reach it with CUPS_SERVER=FOLDER/cups.sock; no system printer is
# touched. Works as root and as a normal user.
#
#   tools/private-cups.sh start FOLDER [--no-queues]
#       starts it (stops an earlier one first); --no-queues leaves it without
#       any printer
#   tools/private-cups.sh stop FOLDER
#       stops it by the process id it saved
set -euo pipefail

usage() {
    echo "usage: $0 start FOLDER [--no-queues] | stop FOLDER" >&2
    exit 2
}

(($# == 2 || $# == 3)) || usage
action=$1
queues=yes
if (($# == 3)); then
    [[ $action == start && $3 == --no-queues ]] || usage
    queues=no
fi
mkdir -p "$2"
root=$(cd "$2" && pwd)
socket=$root/cups.sock
pidfile=$root/cupsd.pid
# The CUPS tools below read the user's default printer and its options from
# ~/.cups/lpoptions, LPDEST and PRINTER whatever CUPS_SERVER names: they get
# a home folder of their own and none of the variables.
export HOME=$root/home
mkdir -p "$HOME"
unset LPDEST PRINTER

stop() {
    [[ -f $pidfile ]] || return 0
    local pid
    pid=$(<"$pidfile")
    rm -f "$pidfile"
    # Only the daemon this script started, and only while it is still cupsd.
    if [[ $(ps -o comm= -p "$pid" 2>/dev/null) == cupsd ]]; then
        kill "$pid"
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || return 0
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
}

write_config() {
    local user group
    user=$(id -un)
    group=$(id -gn)
    rm -rf "$root/conf" "$root/spool" "$root/cache" "$root/state" "$root/log"
    mkdir -p "$root/conf/ppd" "$root/spool/tmp" "$root/cache" "$root/state" "$root/log"
    # The filters run as the user below. A normal user's cupsd runs them as
    # that user; as root cupsd runs them as lp, which must reach the folder.
    if ((EUID == 0)); then
        user=lp
        group=lp
        chmod 0755 "$root"
    fi
    cat >"$root/conf/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
Browsing No
DefaultShared No
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
    cat >"$root/conf/cups-files.conf" <<CONF
User $user
Group $group
SystemGroup $(id -gn)
ServerRoot $root/conf
RequestRoot $root/spool
CacheDir $root/cache
StateDir $root/state
TempDir $root/spool/tmp
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
FileDevice Yes
CONF
}

# A queue NAME [OPTION=VALUE ...] of the sample driver.
add_queue() {
    local name=$1
    shift
    local options=()
    for option in "$@"; do options+=(-o "$option"); done
    lpadmin -p "$name" -E -v file:///dev/null -m drv:///sample.drv/generic.ppd "${options[@]}" \
        2> >(grep -v "drivers are deprecated" >&2)
}

start() {
    stop
    write_config
    rm -f "$socket"
    cupsd -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" \
        >>"$root/log/cupsd.out" 2>&1 &
    echo $! >"$pidfile"
    export CUPS_SERVER=$socket
    for _ in $(seq 100); do
        [[ -S $socket ]] && lpstat -r >/dev/null 2>&1 && break
        sleep 0.1
    done
    if ! lpstat -r >/dev/null 2>&1; then
        echo "private cupsd did not start; see $root/log" >&2
        cat "$root/log/cupsd.out" "$root/log/error_log" 2>/dev/null >&2 || true
        stop
        exit 1
    fi
    [[ $queues == yes ]] || return 0
    # "Test", the default, supports duplex (an installable option of the
    # sample driver) and several input slots; "Second" is a plain second
    # queue; "Closed" refuses every job.
    add_queue Test
    lpadmin -p Test -o Option1=True
    add_queue Second
    add_queue Closed
    cupsreject Closed
    # The paper a queue defaults to is its driver's default page size.
    add_queue A4 PageSize=A4
    add_queue Letter PageSize=Letter
    lpadmin -d Test
}

case $action in
start) start ;;
stop) stop ;;
*) usage ;;
esac
