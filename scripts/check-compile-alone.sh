#!/usr/bin/env bash
# Compiles every engine source of src/ on its own (-fsyntax-only), outside the unity batches
# the build puts it in, and every header of src/ alone as well (a header that its own source
# includes before anything else, through that source), so that each file includes what it uses:
# inside a batch, a file that forgot an include still builds as long as a file before it
# brought the declaration in, until the batches are cut another way. The developer commands and
# the verification suites (src/devtools/, src/selfcheck/) are left out.
#
#   scripts/check-compile-alone.sh [build folder]      (default build/test)
#
# The folder must be configured (scripts/build.sh does that): the compiler, the include folders
# and the definitions of each source come from its compile_commands.json, and through the unity
# batch files that CMake writes when it configures, so they stay what the build uses. A source
# that this flavour of the build does not compile (jemalloc's settings in the sanitizer build),
# and every header, takes the options of a source compiled from its own folder or the nearest
# folder above it. The generated headers that the sources include are written when the build is
# configured, so nothing has to be built first. Warnings count as failures, as in the build.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/test}
commands="$build/compile_commands.json"
if [ ! -f "$commands" ]; then
  echo "compile-alone: $commands is missing; configure the build first (scripts/build.sh test)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One job per file: a NUL-separated triple of the folder to compile in, the response file with
# the compiler and its options, and the file. The options drop the compile command's output and
# its -c; a header is compiled through a one-line file that includes it, since a header that is
# itself the main file draws a warning for its include guard.
python3 - "$PWD" "$commands" "$work" >"$work/jobs" <<'EOF'
import json, os, shlex, sys

root, commands, work = sys.argv[1], sys.argv[2], sys.argv[3]
src = os.path.join(root, "src")
skipped = ("devtools", "selfcheck")

def engine_file(path):
    rel = os.path.relpath(path, src)
    return not rel.startswith("..") and rel.split(os.sep)[0] not in skipped

def unity_members(path):
    members = []
    with open(path, encoding="utf-8") as unity:
        for line in unity:
            line = line.strip()
            if line.startswith("#include \"") and line.endswith("\""):
                members.append(os.path.normpath(line[len("#include \""):-1]))
    return members

def options(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept, i = [args[0]], 1
    while i < len(args):
        if args[i] in ("-o", "-c"):
            i += 2 if args[i] == "-o" else 1
            continue
        if args[i] != entry["file"]:
            kept.append(args[i])
        i += 1
    return kept

by_file = {}
for entry in json.load(open(commands, encoding="utf-8")):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    members = unity_members(path) if "/Unity/unity_" in path else [path]
    for member in members:
        if engine_file(member) and member.endswith(".cpp"):
            by_file.setdefault(member, (entry["directory"], options(entry)))

def nearest(path):
    folder = os.path.dirname(path)
    while True:
        known = sorted(f for f in by_file if os.path.dirname(f) == folder)
        if known:
            return by_file[known[0]]
        if folder == src:
            return None
        folder = os.path.dirname(folder)

# A header that its own source includes before anything else is compiled alone already when
# that source is: nothing stands before it there either. Checking it once more would only add
# time to CI.
def checked_through_source(header):
    source = header[:-2] + ".cpp"
    if not os.path.isfile(source):
        return False
    with open(source, encoding="utf-8") as text:
        for line in text:
            if line.startswith("#include"):
                return line.strip() == '#include "%s"' % os.path.relpath(header, src)
    return False

def quoted(arg):
    return '"' + arg.replace("\\", "\\\\").replace('"', '\\"') + '"'

out = sys.stdout.buffer
count = 0
for top, folders, files in os.walk(src):
    folders[:] = sorted(f for f in folders if engine_file(os.path.join(top, f)))
    for name in sorted(files):
        path = os.path.join(top, name)
        if not name.endswith((".cpp", ".h")):
            continue
        if name.endswith(".h") and checked_through_source(path):
            continue
        found = by_file.get(path) or nearest(path)
        if found is None:
            print("compile-alone: no compile command covers " + os.path.relpath(path, root), file=sys.stderr)
            sys.exit(2)
        directory, args = found
        target = path
        if name.endswith(".h"):
            target = os.path.join(work, "h%d.cpp" % count)
            with open(target, "w", encoding="utf-8") as stub:
                stub.write("#include \"%s\"\n" % path)
        response = os.path.join(work, "r%d" % count)
        with open(response, "w", encoding="utf-8") as r:
            r.write(" ".join(quoted(a) for a in args[1:] + ["-fsyntax-only", "-Werror", target]) + "\n")
        for field in (directory, args[0], response, os.path.relpath(path, root)):
            out.write(field.encode() + b"\0")
        count += 1
EOF

# shellcheck disable=SC2016
xargs -0 -n 4 -P "$(nproc)" bash -c '
  if ! (cd "$1" && "$2" @"$3") >"$3.log" 2>&1; then
    { echo "== $4"; head -n 30 "$3.log"; } >"$3.failed"
  fi' _ <"$work/jobs"

files=$(tr -cd '\0' <"$work/jobs" | wc -c)
files=$((files / 4))
if compgen -G "$work/*.failed" >/dev/null; then
  cat "$work"/*.failed >&2
  echo "compile-alone: these files do not compile on their own:" >&2
  grep -h '^== ' "$work"/*.failed | sed 's/^== /  /' | sort >&2
  exit 1
fi
echo "compile-alone: all $files engine sources and headers compile on their own (a header that its own source includes first, with that source)"
