#!/usr/bin/env bash
# Refuses an include that reaches up or sideways across the library layers: a file in a
# folder of src/ may include its own folder and folders of a lower layer only. The layers
# are the ones src/CMakeLists.txt lists; a folder not named here fails the check until it
# is given its place.
#
# A rank is a whole number, or a whole number and a place after a point. Folders of one whole
# number with places stand in the order of their places; a folder of that whole number without
# a place stands beside all of them, so that neither may include the other. That is how
# workbook/ stands beside the layout solver's stages and layout/edit/.
#
# It also refuses a new circle of includes, which the layers allow within a folder and among
# the scheduler's sub-folders. A module is a file's path without .h or .cpp, so X.cpp or X.h
# including Y.h makes X depend on Y. The includes that lie on a circle of modules are listed in
# include-circles.txt beside this script; one that closes a circle and is not listed there is
# refused. Break such a circle by moving the code that needs the other side, not by listing it.
set -euo pipefail
cd "$(dirname "$0")/../src"

# folder rank (longest folder prefix wins; equal ranks may not include each other)
layers='
foundation 10
zip 10
layout_state 10
geometry 20
workbook/xlsx 20
settings 20
factory 30
workbook 40
layout/options 40.1
layout/memo 40.2
layout/evaluation 40.2
layout/packing 40.3
layout/shape 40.4
layout/core 40.5
layout/portfolio 40.6
layout/entry 40.7
layout/edit 40.8
scheduler 50
service 60
service/layout 65
service/schedule 65
service/files 65
service/host 70
. 80
selfcheck/geometry 85
devtools 90
selfcheck/layout 95
selfcheck/schedule 95
devtools/host 100
'

find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##' | sort |
  awk -v layers="$layers" -v circles="../scripts/include-circles.txt" '
    BEGIN {
      n = split(layers, lines, "\n")
      for (i = 1; i <= n; i++) if (split(lines[i], f, " ") == 2) rank[f[1]] = f[2]
    }
    # Whether rank r lies below rank s: by the whole numbers, then by the places when both
    # have one; a rank without a place is below nothing of its own whole number.
    function below(r, s,   a, b) {
      split(r, a, "."); split(s, b, ".")
      if (a[1] + 0 != b[1] + 0) return a[1] + 0 < b[1] + 0
      if (a[2] == "" || b[2] == "") return 0
      return a[2] + 0 < b[2] + 0
    }
    # Longest folder prefix of a path below src/; "." holds the files at the top.
    function folder_of(path,   folder, best, len) {
      best = ""; len = -1
      for (folder in rank) {
        if (folder == ".") { if (path !~ /\// && len < 0) { best = "."; len = 0 } }
        else if (index(path, folder "/") == 1 && length(folder) > len) { best = folder; len = length(folder) }
      }
      return best
    }
    # Tarjan: marks the modules that depend on each other through includes with one component.
    function strong(v,   i, w) {
      order[v] = lowest[v] = ++visited; stack[++depth] = v; stacked[v] = 1
      for (i = 1; i <= outs[v]; i++) {
        w = out[v, i]
        if (!(w in module)) continue
        if (!(w in order)) { strong(w); if (lowest[w] < lowest[v]) lowest[v] = lowest[w] }
        else if (stacked[w] && order[w] < lowest[v]) lowest[v] = order[w]
      }
      if (lowest[v] == order[v]) {
        ++components
        do { w = stack[depth--]; stacked[w] = 0; component[w] = components } while (w != v)
      }
    }
    {
      file = $0; own = folder_of(file)
      from = file; sub(/\.(h|cpp)$/, "", from)
      if (!(from in module)) { module[from] = 1; modules[++count] = from }
      if (own == "") { print "layers: " file " lies in a folder without a layer"; bad = 1; next }
      while ((getline line < file) > 0) {
        if (line !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
        sub(/^[^"]*"/, "", line); sub(/".*/, "", line)
        to = line
        if (sub(/\.h$/, "", to) && to != from && !((from, to) in edge)) { edge[from, to] = 1; out[from, ++outs[from]] = to }
        if (line !~ /\//) continue   # same-folder and generated headers
        target = folder_of(line)
        if (target == "") { print "layers: " file " includes " line ", which lies in no known folder"; bad = 1 }
        else if (target != own && !below(rank[target], rank[own])) {
          print "layers: " file " (" own ") includes " line " (" target "), which is not below it"; bad = 1
        }
      }
      close(file)
    }
    END {
      if (!bad) print "layers: every include stays below its folder"
      while ((getline entry < circles) > 0) if (entry !~ /^(#|$)/) listed[entry] = 1
      for (i = 1; i <= count; i++) if (!(modules[i] in order)) strong(modules[i])
      circled = 0
      for (i = 1; i <= count; i++) {
        from = modules[i]
        for (j = 1; j <= outs[from]; j++) {
          to = out[from, j]
          if (!(to in module) || component[to] != component[from]) continue
          if ((from " " to) in listed) continue
          print "layers: " from " includes " to ".h, which closes a circle of includes that include-circles.txt does not list"
          circled = 1
        }
      }
      if (!circled) print "layers: no circle of includes beyond the listed ones"
      exit bad || circled
    }'
