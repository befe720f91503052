#!/usr/bin/env bash
# The zerapi-sim binary end to end: a good script prints and exits 0, a failed expect exits 1, a bad line
# exits 2 naming the line, a bad option exits 2 with the usage.
set -u
sim=$1
lexicon_tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$(printf 'appear\ntap k\nprint document\nscreenshot %s/shot.png\n' "$work" |
      "$sim" --headless --defaults-dir "$work" --script -) || fail "good script exited $?"
[ "$out" = 'document: "K"' ] || fail "good script printed: $out"
[ -s "$work/shot.png" ] || fail "no screenshot"

printf 'appear\nexpect document "x"\n' > "$work/expect.zks"
"$sim" --headless --defaults-dir "$work" --script "$work/expect.zks" 2> "$work/err"
[ $? -eq 1 ] || fail "failed expect did not exit 1"
grep -q 'expect.zks:2: expected document "x", got ""' "$work/err" || fail "expect message: $(cat "$work/err")"

printf 'appear\n\ntap "nope"\nprint document\n' | "$sim" --headless --defaults-dir "$work" --script - > "$work/out" 2> "$work/err"
[ $? -eq 2 ] || fail "bad line did not exit 2"
grep -q '<stdin>:3: tap: no visible key titled "nope"' "$work/err" || fail "bad line message: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "ran past the bad line"

"$sim" --headless --script - --device watch < /dev/null 2> "$work/err"
[ $? -eq 2 ] || fail "bad option did not exit 2"
grep -q 'usage:' "$work/err" || fail "no usage for a bad option"
# An expected value nested beyond any sense is a bad line, not a descent that exhausts the stack.
deep=$(printf '%*s' 100000 '' | tr ' ' '[')
printf 'appear\nexpect document %s\n' "$deep" | "$sim" --headless --defaults-dir "$work" --script - 2> "$work/err"
[ $? -eq 2 ] || fail "deeply nested expect did not exit 2"
grep -q '<stdin>:2: .*nests deeper than 64 levels' "$work/err" || fail "deep nesting message: $(head -c 300 "$work/err")"

# A broken word list is reported as zerapi-lexicon check reports it; the keyboard goes on without one.
printf '{"entries": [{"z": "kelo", "e": 5}]}' > "$work/broken.json"
printf 'appear\ntap k\nprint candidates\n' |
  "$sim" --headless --defaults-dir "$work" --lexicon "$work/broken.json" --script - > "$work/out" 2> "$work/err" ||
  fail "a broken word list stopped the simulator"
grep -q "broken.json:1:[0-9]*: entries\[0\].e: expected a string" "$work/err" || fail "broken list report: $(cat "$work/err")"
grep -q 'going on with an empty word list' "$work/err" || fail "no word that it goes on: $(cat "$work/err")"

# The temporary copy of the word list, with its compiled cache, goes with the process: at its end, on
# SIGTERM and on SIGINT, and after SIGKILL at the next start.
cp "$(dirname "$0")/../../keyboard/resources/suggestions.json" "$work/good.json"
"$lexicon_tool" compile "$work/good.json" > /dev/null || fail "could not compile the word list's cache"
mkdir -p "$work/tmp"
copies() { find "$work/tmp" -maxdepth 1 -name 'zerapi-sim-*' | wc -l; }
start_held() { # a simulator waiting for its script on a pipe held open by descriptor 3
  rm -f "$work/in"; mkfifo "$work/in"
  TMPDIR="$work/tmp" "$sim" --headless --defaults-dir "$work" --lexicon "$work/good.json" --script - \
    < "$work/in" > /dev/null 2>&1 &
  held=$!
  exec 3> "$work/in"
  for _ in $(seq 100); do [ "$(copies)" -ge 1 ] && return; sleep 0.05; done
  fail "the simulator made no copy of the word list"
}
start_held
copied=$(find "$work/tmp" -path '*/resources/suggestions.json')
"$lexicon_tool" check "$copied" | grep -q 'suggestions.json.cache: up to date' ||
  fail "the copy's cache is missing or not the list's: $("$lexicon_tool" check "$copied" 2>&1)"
kill -s TERM "$held"; wait "$held"; exec 3>&-
for signal in TERM INT; do
  start_held
  kill -s "$signal" "$held"; wait "$held"; exec 3>&-
  [ "$(copies)" -eq 0 ] || fail "the copy of the word list survived SIG$signal"
done
start_held
kill -s KILL "$held"; wait "$held"; exec 3>&-
[ "$(copies)" -eq 1 ] || fail "SIGKILL left no copy to clean (test setup)"
printf 'appear\n' | TMPDIR="$work/tmp" "$sim" --headless --defaults-dir "$work" --lexicon "$work/good.json" --script - ||
  fail "the next start failed"
[ "$(copies)" -eq 0 ] || fail "the next start left the killed process's copy"
echo "ok"
