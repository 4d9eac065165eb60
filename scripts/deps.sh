#!/usr/bin/env bash
# Makes sure the Debian packages a task needs are installed.
#   scripts/deps.sh native|test|window|web|all
# As root, missing packages are installed with apt-get; otherwise the one command that
# would install them is printed and the script exits with status 1.
set -euo pipefail

native=(cmake g++ make pkg-config libglfw3-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
        libstb-dev fonts-dejavu-core nlohmann-json3-dev libglm-dev libopenal-dev)
# python3: scripts/crash-test; python3-matplotlib: scripts/balance
test=(googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy git python3 python3-matplotlib)
window=(xvfb xauth)
# The browser build and its browser test (nodejs and npm come from Debian unless a node is
# already installed: another distribution's nodejs package conflicts with Debian's npm).
# Firefox ESR checks the page's layout in a second engine (under Xvfb: the window group).
web=(emscripten chromium firefox-esr xvfb xauth fonttools python3 libstb-dev fonts-dejavu-core nlohmann-json3-dev
     libglm-dev googletest)
if ! command -v node >/dev/null 2>&1; then web+=(nodejs); fi
if ! command -v npm >/dev/null 2>&1; then web+=(npm); fi

want=()
for group in "$@"; do
  case "$group" in
    native) want+=("${native[@]}") ;;
    test) want+=("${native[@]}" "${test[@]}") ;;
    window) want+=("${window[@]}") ;;
    web) want+=("${web[@]}") ;;
    all) want+=("${native[@]}" "${test[@]}" "${window[@]}" "${web[@]}") ;;
    *) echo "deps.sh: unknown group '$group' (native, test, window, web, all)" >&2; exit 2 ;;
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
