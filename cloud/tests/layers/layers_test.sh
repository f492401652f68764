#!/bin/bash
# The layer check passes over the stand-in's sources, and fails on each kind of breach planted in a small tree.
set -u
check=${1:?usage: layers_test.sh CHECK SRC_DIR}
src=${2:?usage: layers_test.sh CHECK SRC_DIR}
failures=0

bash "$check" "$src" || { echo "FAIL: the stand-in's sources break their layers"; failures=$((failures + 1)); }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A sound tree: each layer over the ones below it, each service's SQL on its own tables and the core's.
sound() {
  rm -rf "$tmp/src" && mkdir -p "$tmp/src"/{core,iam,knowledge,main,ai}
  printf 'CREATE TABLE records (id TEXT);\n' > "$tmp/src/core/schema.cpp"
  printf 'CREATE TABLE IF NOT EXISTS users (id TEXT);\n' > "$tmp/src/iam/schema.cpp"
  printf 'CREATE TABLE IF NOT EXISTS tasks (id TEXT);\n' > "$tmp/src/main/schema.cpp"
  printf '#include "core/db.h"\n"SELECT id FROM users"\n' > "$tmp/src/iam/users.cpp"
  printf '#include "iam/users.h"\n' > "$tmp/src/knowledge/library.cpp"
  printf '#include "knowledge/library.h"\n"INSERT INTO tasks(id) VALUES (?)"\n"SELECT 1 FROM records"\n' \
    > "$tmp/src/main/tasks.cpp"
  printf '#include "main/tasks.h"\n#include "core/records.h"\n' > "$tmp/src/ai/chat.cpp"
}

sound
bash "$check" "$tmp/src" > "$tmp/out" || { echo "FAIL: a sound tree was refused:"; cat "$tmp/out"; failures=$((failures + 1)); }

# name | file planted | its text
while IFS='|' read -r name file text; do
  sound
  printf '%b\n' "$text" >> "$tmp/src/$file"
  if bash "$check" "$tmp/src" > "$tmp/out"; then
    echo "FAIL: $name passed the check"
    failures=$((failures + 1))
  fi
done <<'CASES'
core includes a service|core/server.cpp|#include "main/routes.h"
core includes the composition|core/server.cpp|#include "services.h"
iam includes main|iam/users.cpp|#include "main/tasks.h"
iam includes knowledge|iam/users.cpp|#include "knowledge/library.h"
knowledge includes ai|knowledge/library.cpp|#include "ai/chat.h"
main includes ai|main/tasks.cpp|#include "ai/chat.h"
main runs SQL on a table of iam|main/tasks.cpp|"SELECT id FROM users WHERE id = ?"
ai runs SQL on a table of main|ai/chat.cpp|"UPDATE tasks SET id = ?"
ai joins a table of main|ai/chat.cpp|"SELECT r.id FROM records r JOIN tasks t ON t.id = r.id"
core runs SQL on a table of a service|core/schema.cpp|"DELETE FROM tasks"
CASES

((failures == 0)) || exit 1
echo "layers hold"
