# What the workload scripts share; each script sources this file.
#
# A script measures its operation with `measure`, and on failure writes an
# ERROR record and exits with its own code (1-255) through `fail`; the harness
# shows the record's source, code and message when the script fails.
# Scratch files live in a private folder that is removed however the script ends.

quillbox_log="$BENCHMARK_DIR/bin/quillbox-log"
script_name=$(basename "$0")

fail() {
    "$quillbox_log" error "$script_name" "$1" "$2"
    exit "$1"
}

# Milliseconds since the epoch.
now_ms() {
    date +%s%3N
}

# measure <operation> <opid> <start in ms>: one MEASURE record, runtime until now.
measure() {
    "$quillbox_log" measure "$1" "$2" $(( $(now_ms) - $3 )) || fail 9 "cannot write the measurement of $1"
}

# needs <file> <first line>: the file must be readable and decrypted.
needs() {
    [ -r "$1" ] || fail 3 "missing input file $1"
    [ "$(head -n 1 "$1")" = "$2" ] || fail 4 "input file $1 is not decrypted"
}

[ -n "$BENCHMARK_DIR" ] || { echo "$script_name: BENCHMARK_DIR is not set" >&2; exit 2; }
work=$(mktemp -d) || fail 5 "cannot make a scratch folder"
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM
trap 'exit 129' HUP
