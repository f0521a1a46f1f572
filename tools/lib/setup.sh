# Shared by tools/run and tools/test: install what is missing, then configure and build.
# Sourced, not run.

CITYDRIVE_PACKAGES=(
    cmake ninja-build g++ pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev libglm-dev libspdlog-dev libfmt-dev nlohmann-json3-dev libcli11-dev
    libbullet-dev librecast-dev zlib1g-dev
    libsdl2-dev libepoxy-dev libimgui-dev libstb-dev fonts-dejavu-core
    xvfb xauth python3
)

citydrive_install_packages() {
    local missing=()
    for pkg in "${CITYDRIVE_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "citydrive: installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# citydrive_build PRESET [TARGET...]
citydrive_build() {
    local preset=$1
    shift
    if [ ! -f "build/$preset/build.ninja" ]; then
        cmake --preset "$preset" >/dev/null
    fi
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build "build/$preset" "${targets[@]}"
}
