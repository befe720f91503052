#!/usr/bin/env bash
# The zerapi-sim binary end to end: a good script prints and exits 0, a failed expect exits 1, a bad line
# exits 2 naming the line, a bad option exits 2 with the usage.
set -u
sim=$1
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
echo "ok"
