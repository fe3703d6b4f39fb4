#!/usr/bin/env bash
# Runs the built LV2 bundle in external LV2 hosts from Debian: lilv's lv2info
# must accept it, and jalv, under a dummy JACK server, must pass a signal
# through it. Usage: lv2_jalv_test.sh LV2_BUNDLE_FOLDER PLUGIN_URI VERSION
set -uo pipefail
# JACK keeps its server registry and sockets in /dev/shm, where a server that
# ends badly leaves its name behind; a private /dev/shm, where the system
# allows one, keeps every run apart from the others and from a real JACK.
if [ -z "${LX_PRIVATE_SHM:-}" ] && unshare -m true 2>/dev/null; then
    exec env LX_PRIVATE_SHM=1 unshare -m bash -c 'mount -t tmpfs tmpfs /dev/shm 2>/dev/null; exec bash "$0" "$@"' "$0" "$@"
fi
bundle=$(realpath "$1")
bundle_dir=$(dirname "$bundle")
uri=$2
version=$3
work=$(mktemp -d)
# One fixed server name: where /dev/shm is shared, a new name for every run
# would fill JACK's small registry of names.
export HOME=$work JACK_DEFAULT_SERVER=lx-lv2-test JACK_NO_AUDIO_RESERVATION=1
pids=()
jackd_pid=
cleanup() {
    kill "${pids[@]}" 2>/dev/null
    pkill -P $$ 2>/dev/null
    # The JACK server must end cleanly so that it unregisters its name.
    for _ in $(seq 50); do [ -n "$jackd_pid" ] && kill -0 "$jackd_pid" 2>/dev/null || break; sleep 0.1; done
    pkill -9 -P $$ 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

export LV2_PATH=$bundle_dir
lv2info "$uri" >"$work/info.txt" 2>&1 || fail "lv2info rejected the bundle: $(head -3 "$work/info.txt")"
grep -q "KIV Audio Argent Channel" "$work/info.txt" || fail "lv2info does not show the plug-in's name"
[ "$(grep -c 'AudioPort' "$work/info.txt")" -eq 5 ] || fail "expected five audio ports (two in, side-chain, two out)"
# The side-chain port must be one that hosts connect: the LV2 wrapper reads
# every input port of an enabled bus, and an optional port left unconnected
# would make it read from a null buffer.
awk '/lv2:symbol "audio_in_3"/,/\]/' "$bundle/dsp.ttl" | grep -q connectionOptional \
    && fail "the side-chain port is declared optional"
# The gain-reduction meters are outputs: hosts may read them, not set them.
readable=$(awk '/patch:readable/,/;/' "$bundle/dsp.ttl")
writable=$(awk '/patch:writable/,/;/' "$bundle/dsp.ttl")
for meter in grComp grGate; do
    grep -qw "plug:$meter" <<<"$readable" || fail "the meter $meter is not readable"
    grep -qw "plug:$meter" <<<"$writable" && fail "the meter $meter is writable"
done

# The version, for hosts that show it: its minor and micro parts as the
# plug-in's LV2 version, and the whole as the release's revision.
IFS=. read -r _ minor micro <<<"$version"
grep -q "lv2:minorVersion $minor ;" "$bundle/dsp.ttl" && grep -q "lv2:microVersion $micro ;" "$bundle/dsp.ttl" \
    || fail "the description does not carry the version $version as lv2:minorVersion and lv2:microVersion"
grep -q "doap:revision \"$version\"" "$bundle/dsp.ttl" || fail "the description does not carry the revision $version"

jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
pids+=($jackd_pid)
# jack_wait can hang past its own time-out on a busy machine: bound it.
timeout 15 jack_wait -w -t 10 >/dev/null || fail "the dummy JACK server did not start: $(grep -v -e "^Copyright" -e "comes with" -e "free software" -e "certain conditions" -e "^jackdmp" "$work/jackd.log" | tail -4)"

# jalv reads commands on stdin; keep it open so that it keeps running.
sleep 20 | jalv -x -n strip "$uri" >"$work/jalv.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do jack_lsp 2>/dev/null | grep -q "strip:audio_out_2" && break; sleep 0.2; done
jack_lsp | grep -q "strip:audio_out_2" || fail "jalv did not load the plug-in: $(tail -3 "$work/jalv.log")"

jack_metro -n click -b 240 -f 880 -a 0.5 -d 50 >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do jack_lsp 2>/dev/null | grep -q '^click:' && break; sleep 0.2; done
jack_connect click:120_bpm strip:audio_in_1 2>/dev/null || jack_connect "$(jack_lsp | grep '^click:' | head -1)" strip:audio_in_1
jack_connect "$(jack_lsp | grep '^click:' | head -1)" strip:audio_in_2
# The side-chain port (audio_in_3) is left unconnected, as many hosts do.
jack_rec -f "$work/out.wav" -d 3 -b 32 strip:audio_out_1 strip:audio_out_2 >/dev/null 2>&1 || fail "jack_rec failed"

peak=$(sox "$work/out.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
echo "peak of the recorded output: $peak"
awk -v p="$peak" 'BEGIN { exit !(p > 0.1 && p < 2.0) }' || fail "no signal came through the plug-in (peak $peak)"
kill -0 "${pids[1]}" 2>/dev/null || fail "jalv died while processing"
echo "PASS"
