#!/usr/bin/env bash
# The README's commands as a newcomer types them: its ```sh code blocks, in the order they
# appear, run on a fresh clone of the repository with a home directory of its own, each
# block in one bash with -e, so that a block may use what an earlier one made. A block
# fenced as ```sh no-test is left out: it needs a desktop, root, the network or hours.
# Afterwards nothing the blocks wrote is left for git to see but what they name
# themselves (the scripts and the out/ folder of the examples).
# usage: readme_blocks_test.sh SOURCE_DIR
set -u -o pipefail
source=$1
. "$(dirname "$0")/checks.sh" readme

git clone -q "$source" "$work/clone" || { echo "FAIL: cannot clone $source"; exit 1; }
cd "$work/clone" || exit 1
mkdir -p "$work/home"
export HOME=$work/home JOBS=${JOBS:-4}
unset XDG_CONFIG_HOME XDG_DATA_HOME

# Each runnable block into blocks/N.sh, with the line it starts on.
mkdir -p "$work/blocks"
awk -v dir="$work/blocks" '
  /^```/ && inside { inside = 0; close(file); next }
  /^```sh[ \t]*$/ { inside = 1; n++; file = sprintf("%s/%02d.sh", dir, n); print "# README.md line " NR + 1 > file; next }
  inside { print > file }
' README.md
blocks=("$work"/blocks/*.sh)
[ -f "${blocks[0]}" ] || { echo "FAIL: the README has no runnable sh blocks"; exit 1; }

for block in "${blocks[@]}"; do
  where=$(head -1 "$block")
  if ! bash -e -o pipefail "$block" >"$block.log" 2>&1; then
    tail -20 "$block.log"
    fail "the block at ${where#\# } fails: $(sed -n 2p "$block")"
    break
  fi
done

# What the blocks wrote is ignored by git, or is one of the files they made by name.
untracked=$(git status --porcelain --untracked-files=all | grep -v -E '^\?\? (drag|save)\.txt$')
[ -z "$untracked" ] || fail "the README's commands leave files in the tree: $untracked"
[ -x "$HOME/.local/bin/bezier-export" ] || fail "make install PREFIX=\$HOME/.local installed no bezier-export"
[ -s "$HOME/.local/share/mime/model/x-bezier-patch.xml" ] ||
  fail "make install did not register the file type in \$HOME/.local/share/mime"

end_if_failed readme
echo "PASS: the README's ${#blocks[@]} runnable blocks run on a fresh clone"
