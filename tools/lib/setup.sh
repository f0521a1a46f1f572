# Shared by tools/run and tools/test: install what is missing, then configure and build.
# Sourced, not run.

# What every build needs on the machine that builds (the host).
CITYDRIVE_PACKAGES=(
    cmake ninja-build g++ pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev libglm-dev libspdlog-dev libfmt-dev nlohmann-json3-dev libcli11-dev
    libbullet-dev librecast-dev zlib1g-dev
    libsdl2-dev libepoxy-dev libimgui-dev libstb-dev fonts-dejavu-core
    xvfb xauth python3 glslang-tools
)

# The ARM64 cross build: the cross compiler and the emulator on the host, the compiled libraries
# as Debian's :arm64 builds (multiarch), the header-only ones as the host's own (architecture
# "all"). No window: the presentation is not built for it. Bullet is built from its source
# there (see cmake/OwnBullet.cmake), so its package is not needed.
CITYDRIVE_ARM64_PACKAGES=(
    cmake ninja-build pkg-config ccache
    g++-aarch64-linux-gnu qemu-user
    libglm-dev nlohmann-json3-dev libcli11-dev
    libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
    libsqlite3-dev:arm64 libspdlog-dev:arm64 libfmt-dev:arm64
    librecast-dev:arm64 zlib1g-dev:arm64
)

# citydrive_packages PRESET: the package list of a preset, one a line.
citydrive_packages() {
    case "$1" in
        arm64) printf '%s\n' "${CITYDRIVE_ARM64_PACKAGES[@]}" ;;
        *) printf '%s\n' "${CITYDRIVE_PACKAGES[@]}" ;;
    esac
}

# citydrive_install_packages [PRESET]: installs what the preset (default: default) needs and is
# missing, adding a foreign architecture to dpkg first when a package names one. Waits for the
# dpkg lock when another installation holds it.
citydrive_install_packages() {
    local preset=${1:-default}
    local wanted=() missing=() archs=()
    mapfile -t wanted < <(citydrive_packages "$preset")
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
            [[ $pkg == *:* ]] && archs+=("${pkg##*:}")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    local arch
    for arch in $(printf '%s\n' "${archs[@]}" | sort -u); do
        if [ "$arch" != "$(dpkg --print-architecture)" ] &&
            ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
            echo "citydrive: adding the $arch architecture to dpkg"
            "${sudo[@]}" dpkg --add-architecture "$arch"
        fi
    done
    echo "citydrive: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    local lock=(-o DPkg::Lock::Timeout=600)
    "${sudo[@]}" apt-get "${lock[@]}" update -qq
    "${sudo[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# citydrive_sources PRESET: source tarballs a preset builds from, fetched with apt-get source
# into build/sources. apt needs source lists for that; they are made from the machine's own
# package lists in a folder of ours, so the machine's apt set-up is left as it is.
citydrive_sources() {
    [ "$1" = arm64 ] || return 0
    local want=build/sources/bullet_3.24+dfsg.orig.tar.xz
    [ -f "$want" ] && return 0
    mkdir -p build/sources
    local apt_dir
    apt_dir=$(mktemp -d)
    mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >>"$apt_dir/parts/own.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
    done
    local opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root -qq)
    echo "citydrive: fetching Debian's source of Bullet 3.24"
    apt-get "${opts[@]}" update
    (cd build/sources && apt-get "${opts[@]}" source --download-only bullet=3.24+dfsg-2)
    rm -rf "$apt_dir"
    [ -f "$want" ] || { echo "citydrive: $want was not fetched" >&2; return 1; }
}

# citydrive_build PRESET [TARGET...]
citydrive_build() {
    local preset=$1
    shift
    citydrive_sources "$preset"
    if [ ! -f "build/$preset/build.ninja" ]; then
        cmake --preset "$preset" >/dev/null
    fi
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build "build/$preset" "${targets[@]}"
}
