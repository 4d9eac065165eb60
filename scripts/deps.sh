#!/usr/bin/env bash
# Makes sure the Debian packages a task needs are installed.
#   scripts/deps.sh native|test|window|all
# As root, missing packages are installed with apt-get; otherwise the one command that
# would install them is printed and the script exits with status 1.
set -euo pipefail

native=(cmake g++ make pkg-config libglfw3-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
        libstb-dev fonts-dejavu-core nlohmann-json3-dev libglm-dev)
test=(googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev)
window=(xvfb xauth)

want=()
for group in "$@"; do
  case "$group" in
    native) want+=("${native[@]}") ;;
    test) want+=("${native[@]}" "${test[@]}") ;;
    window) want+=("${window[@]}") ;;
    all) want+=("${native[@]}" "${test[@]}" "${window[@]}") ;;
    *) echo "deps.sh: unknown group '$group' (native, test, window, all)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Drop duplicates while keeping the order.
if ((${#missing[@]})); then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
fi
((${#missing[@]})) || exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing Debian packages. Install them with:"
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi
