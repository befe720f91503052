#!/usr/bin/env bash
# scripts/soak over a stand-in soak binary: seeds split the events between them, a seed that fails an
# invariant and a seed that crashes are each named with a replay line, and the run fails.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat > "$work/soak" <<'STAND_IN'
#!/usr/bin/env bash
echo "$ZK_SOAK_SEED $ZK_SOAK_EVENTS" >> "$(dirname "$0")/runs"
case "$ZK_SOAK_SEED" in
  3) echo "seed 3, event 41: tap \"k\": the document lost text"
     echo "replay with ZK_SOAK_SEED=3 ZK_SOAK_EVENTS=42"; exit 1 ;;
  5) kill -SEGV $$ ;;
esac
exit 0
STAND_IN
chmod +x "$work/soak"

"$root/scripts/soak" --binary "$work/soak" --events 1000 --seeds 6 --jobs 2 > "$work/out" 2> "$work/err"
[ $? -ne 0 ] || fail "failing seeds did not fail the soak"
[ "$(sort -n "$work/runs" | tr '\n' ' ')" = "1 167 2 167 3 167 4 167 5 167 6 167 " ] ||
  fail "seeds and events: $(sort -n "$work/runs" | tr '\n' ' ')"
grep -q 'seed 3 FAILED' "$work/err" || fail "no report of seed 3: $(cat "$work/err")"
grep -q "replay: ZK_SOAK_SEED=3 ZK_SOAK_EVENTS=42 " "$work/err" || fail "no replay of seed 3: $(cat "$work/err")"
grep -q 'seed 5 FAILED' "$work/err" || fail "no report of the crash: $(cat "$work/err")"
grep -q "replay: ZK_SOAK_SEED=5 ZK_SOAK_EVENTS=167 " "$work/err" || fail "no replay of seed 5: $(cat "$work/err")"
grep -q '4 of 6 seeds passed' "$work/out" || fail "summary: $(cat "$work/out")"

"$root/scripts/soak" --binary "$work/soak" --events 10 --seeds 2 --first-seed 10 > "$work/out" 2>&1 ||
  fail "passing seeds failed the soak: $(cat "$work/out")"
echo "ok"
