#!/usr/bin/env bash
# The top README's shell blocks stay runnable as written: every command names a Makefile target, a file of
# the repository or build tree, or a program on PATH; the lines that are not make targets (the bridge
# example) run in a temporary HOME, succeed, and the scan finds the case folder the example made.
set -euo pipefail
source_dir=$1
build_dir=$2
readme=$source_dir/README.md

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
ln -s "$build_dir" "$work/build"

# The lines of ```sh blocks, without trailing comments.
mapfile -t lines < <(awk '/^```sh$/ {inside=1; next} /^```/ {inside=0} inside && NF' "$readme" | sed -E 's/[[:space:]]+#[[:space:]].*$//')
[ ${#lines[@]} -gt 0 ] || { echo "no shell block in $readme" >&2; exit 1; }

failures=0
fail() { echo "README: $1" >&2; failures=$((failures + 1)); }

runnable=()
saw_bridge=0
for line in "${lines[@]}"; do
  # Each command of a pipeline or && chain.
  while IFS= read -r command; do
    read -r -a words <<<"$command"
    [ ${#words[@]} -gt 0 ] || continue
    program=${words[0]}
    if [ "$program" = make ]; then
      target=${words[1]:-}
      grep -qE "^${target}:" "$source_dir/Makefile" || fail "'make $target' names no Makefile target"
    elif [[ $program == build/* ]]; then
      [ -x "$build_dir/${program#build/}" ] || fail "$program is not built"
      [[ $program == build/vemo-bridge ]] && saw_bridge=1
    elif [[ $program == */* ]]; then
      [ -x "$source_dir/$program" ] || fail "$program is not an executable file of the repository"
    else
      command -v "$program" >/dev/null || fail "$program is not a program on PATH"
    fi
  done < <(printf '%s\n' "$line" | sed -E 's/(\|\||&&|\|)/\n/g')
  [[ $line == make\ * ]] || runnable+=("$line")
done
[ "$saw_bridge" = 1 ] || fail "no build/vemo-bridge example"
[ "$failures" = 0 ] || exit 1

# The example as written, in a fresh HOME with nothing registered.
script=$(printf '%s\n' "${runnable[@]}")
if ! output=$(cd "$work" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/home" bash -euo pipefail -c "$script" 2>"$work/stderr"); then
  echo "README: the bridge example failed:" >&2
  cat "$work/stderr" >&2
  exit 1
fi
# Every folder the example made is a candidate of the scan's reply.
made=$(printf '%s\n' "${runnable[@]}" | grep -oE 'mkdir -p [^ ]+' | sed -E 's/^mkdir -p //')
[ -n "$made" ] || { echo "README: the bridge example makes no folder to scan" >&2; exit 1; }
while IFS= read -r folder; do
  name=$(basename "$folder")
  printf '%s' "$output" | node -e '
    const reply = JSON.parse(require("fs").readFileSync(0, "utf8"));
    const names = (reply.candidates ?? []).map((c) => c.folderName);
    if (!names.includes(process.argv[1])) {
      console.error(`README: the scan did not list ${process.argv[1]}; it listed ${JSON.stringify(names)}`);
      process.exit(1);
    }' "$name"
done <<<"$made"
echo "README commands: ${#lines[@]} lines checked, the bridge example ran"
