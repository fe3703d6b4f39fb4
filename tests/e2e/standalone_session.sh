# Shared by the Standalone app's window tests (source it): a private HOME that
# is removed on exit with the app, fail MESSAGE, and start_app APP, which
# starts the app and waits for its window (sets pid and window).
home=$(mktemp -d)
pid=
cleanup() { [[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$home"; }
trap cleanup EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config

fail() { echo "FAIL: $*"; exit 1; }

start_app() {
    "$1" >"$home/app.log" 2>&1 &
    pid=$!
    window=
    for _ in $(seq 1 100); do
        window=$(xdotool search --name "KIV Audio Argent Channel" 2>/dev/null | head -n 1) && [[ -n $window ]] && break
        kill -0 "$pid" 2>/dev/null || fail "the app ended: $(tail -n 5 "$home/app.log")"
        sleep 0.1
    done
    [[ -n $window ]] || fail "no window appeared"
    sleep 2
}
