# Shared by the viewer's test scripts: sourced, never run, with the script's
# own arguments RUNNER VXA_LOG_EXE EMITTER_EXE SCRATCH_DIR. Sets runner,
# viewer, emitter, scratch (made empty), out and err (the viewer's output
# files); each script defines fail() to show what it needs.
#   . ViewerScripts.sh; wait_for FILE PATTERN || fail "..."
set -u
runner=$1 viewer=$2 emitter=$3 scratch=$4
rm -rf "$scratch" && mkdir -p "$scratch"
out=$scratch/viewer.out err=$scratch/viewer.err

# Waits up to 30 s for |pattern| in |file|.
wait_for() {
  i=0
  until grep -q -- "$2" "$1" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -gt 300 ] && return 1
    sleep 0.1
  done
}
