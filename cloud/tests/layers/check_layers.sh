#!/bin/bash
# Checks the stand-in's layers over a source tree (cloud/src): core < iam < knowledge < main < ai.
# A folder includes only its own headers and those of the layers below it; the composition (services.h)
# is included by no layer. A table belongs to the layer whose source creates it; a service runs SQL only on
# its own tables and the core's. Prints every breach and fails when there is one.
set -u
src=${1:?usage: check_layers.sh SRC_DIR}
layers=(core iam knowledge main ai)
rank() {
  local i
  for i in "${!layers[@]}"; do [[ ${layers[$i]} == "$1" ]] && { echo "$i"; return; }; done
  echo -1
}
breaches=0
breach() { echo "$1"; breaches=$((breaches + 1)); }

declare -A owner
for layer in "${layers[@]}"; do
  [[ -d $src/$layer ]] || continue
  while IFS= read -r table; do
    owner[$table]=$layer
  done < <(grep -rhoE 'CREATE TABLE (IF NOT EXISTS )?[a-z_]+' "$src/$layer" | awk '{print $NF}')
done

for layer in "${layers[@]}"; do
  [[ -d $src/$layer ]] || continue
  own=$(rank "$layer")
  while IFS= read -r file; do
    rel=${file#"$src"/}
    while IFS= read -r included; do
      [[ $included == services.h ]] && { breach "$rel includes the composition (services.h)"; continue; }
      top=${included%%/*}
      r=$(rank "$top")
      ((r > own)) && breach "$rel ($layer) includes $included ($top lies above it)"
    done < <(grep -oE '^#include "[^"]+"' "$file" | sed -E 's/^#include "(.*)"$/\1/')
    while IFS= read -r table; do
      o=${owner[$table]:-}
      [[ -z $o || $o == "$layer" || $o == core ]] && continue
      breach "$rel ($layer) runs SQL on $table, a table of $o"
    done < <(grep -oE '\b(FROM|JOIN|INTO|UPDATE)[[:space:]]+[a-z_]+' "$file" | awk '{print $2}' | sort -u)
  done < <(find "$src/$layer" -name '*.cpp' -o -name '*.h' | sort)
done

((breaches == 0)) || { echo "$breaches breach(es) of the stand-in's layers"; exit 1; }
