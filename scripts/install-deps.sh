#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking the engine need.
# Safe to run repeatedly; it skips apt entirely when everything is already present.
set -euo pipefail

packages=(
  cmake ninja-build g++ lld pkg-config git
  libzip-dev zlib1g-dev libdeflate-dev libpugixml-dev libjemalloc-dev
  libmpfr-dev libgmp-dev
  libgtest-dev libgmock-dev nlohmann-json3-dev
  libbenchmark-dev libssl-dev
  python3-openpyxl python3-pil locales
  valgrind
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The workbook number tests run under a German locale as well; build it where it is missing.
if ! locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  $sudo_cmd localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
