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
  awk -v layers="$layers" '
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
    {
      file = $0; own = folder_of(file)
      if (own == "") { print "layers: " file " lies in a folder without a layer"; bad = 1; next }
      while ((getline line < file) > 0) {
        if (line !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
        sub(/^[^"]*"/, "", line); sub(/".*/, "", line)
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
      exit bad
    }'
