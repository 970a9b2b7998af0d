# What the item scripts of this folder share; each one sources it first.
#
# An item script is started as "<script> apply|restore|check <saved file>".
# "apply" puts its setting in place and writes what the machine had before to
# the saved file (key=value lines); "restore" puts that back; "check" tells
# whether the setting is still in place (a restart may have undone it). Every
# line it prints says what it did or found, and its exit code how it went:
#   0 done (check: in place), 3 done and the setting takes full effect after a
#   restart, 4 this machine has nothing the item changes (skipped; check:
#   nothing to check), anything else failed (check: "lost: ..." lines say what
#   is no longer in place).
#
# On the simulated notebook (TIDEWELL_SIMULATED_MACHINE=<folder>) the scripts
# change only files of that folder: /sys below <folder>/sys, the screen's idle
# time-outs in <folder>/powersettings.ini, and the services of the session in
# <folder>/services.ini (powerprofile=, updatetimers=, notifications=; a key
# that is not there is a service the notebook does not run).

set -u

TW_ITEM=${0##*/}
TW_VERB=${1:-}
TW_SAVED=${2:-}
TW_SIMULATED=${TIDEWELL_SIMULATED_MACHINE:-}
# The root of /sys: the notebook's folder when simulated.
TW_ROOT=$TW_SIMULATED
TW_SERVICES=$TW_SIMULATED/services.ini
TW_RESTART=0

case $TW_VERB in
apply | restore | check) ;;
*)
    echo "usage: $TW_ITEM apply|restore|check <saved file>" >&2
    exit 2
    ;;
esac
if [ -z "$TW_SAVED" ]; then
    echo "usage: $TW_ITEM apply|restore|check <saved file>" >&2
    exit 2
fi

tw_say() {
    printf '%s\n' "$*"
}

tw_skip() {
    tw_say "skipped: $*"
    exit 4
}

tw_fail() {
    tw_say "failed: $*"
    exit 1
}

# The check of an item that keeps nothing a restart could undo; an item
# script that has such a setting defines its own.
check() {
    tw_skip "nothing to check"
}

# tw_lost <what>: a setting found no longer in place; the check fails at its end.
TW_LOST=0
tw_lost() {
    tw_say "lost: $*"
    TW_LOST=1
}

tw_restart_needed() {
    TW_RESTART=1
}

tw_done() {
    if [ "$TW_LOST" = 1 ]; then
        exit 1
    fi
    if [ "$TW_RESTART" = 1 ]; then
        exit 3
    fi
    exit 0
}

tw_is_simulated() {
    [ -n "$TW_SIMULATED" ]
}

# tw_ini_get <file> <key>: prints the value; fails when the key is not there.
tw_ini_get() {
    [ -f "$1" ] || return 1
    awk -v key="$2" '
        index($0, "=") > 0 {
            name = substr($0, 1, index($0, "=") - 1)
            gsub(/^[ \t]+|[ \t]+$/, "", name)
            if (name == key) {
                value = substr($0, index($0, "=") + 1)
                gsub(/^[ \t]+|[ \t]+$/, "", value)
                print value
                found = 1
                exit
            }
        }
        END { exit !found }' "$1"
}

# tw_ini_set <file> <key> <value>: replaces the file with one where the key
# has the value, the other lines kept; the file is never left half written.
tw_ini_set() {
    tw_new=$1.new.$$
    awk -v key="$2" -v value="$3" '
        index($0, "=") > 0 {
            name = substr($0, 1, index($0, "=") - 1)
            gsub(/^[ \t]+|[ \t]+$/, "", name)
            if (name == key) {
                if (!done) print key "=" value
                done = 1
                next
            }
        }
        { print }
        END { if (!done) print key "=" value }' "$1" 2>/dev/null >"$tw_new" &&
        mv -f "$tw_new" "$1" || {
        rm -f "$tw_new"
        tw_fail "cannot write $1"
    }
}

# tw_save <key> <value>: what the machine had before. The first value of a key
# stays, so that applying twice still restores what was there at first.
tw_save() {
    if ! tw_ini_get "$TW_SAVED" "$1" >/dev/null; then
        printf '%s=%s\n' "$1" "$2" >>"$TW_SAVED" || tw_fail "cannot write $TW_SAVED"
    fi
}

# tw_saved_keys: every key of the saved file, one a line.
tw_saved_keys() {
    [ -f "$TW_SAVED" ] || return 0
    awk 'index($0, "=") > 1 { print substr($0, 1, index($0, "=") - 1) }' "$TW_SAVED"
}

tw_saved() {
    tw_ini_get "$TW_SAVED" "$1"
}

# tw_read <file>: the first line of a /sys attribute.
tw_read() {
    head -n 1 "$1" 2>/dev/null
}

# tw_write <file> <value>: sets a /sys attribute.
tw_write() {
    printf '%s\n' "$2" >"$1" 2>/dev/null || tw_fail "cannot write $2 to $1"
}

tw_is_number() {
    case $1 in
    '' | *[!0-9]*) return 1 ;;
    *) return 0 ;;
    esac
}

# tw_service <key>: the value of a simulated service; fails when the notebook
# does not run it.
tw_service() {
    tw_ini_get "$TW_SERVICES" "$1"
}
