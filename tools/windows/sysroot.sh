#!/usr/bin/env bash
# Builds the Windows (x86_64, MinGW-w64, posix threads) libraries the program needs, each from Debian's
# source package of the version the Linux build uses, into a sysroot cached under the user's cache folder.
# Every piece is built once per version: a later run finds its stamp and goes on with the next.
#   tools/windows/sysroot.sh           build what is missing; prints the sysroot's path last
#   tools/windows/sysroot.sh --path    print the sysroot's path only
#   tools/windows/sysroot.sh --cached  print the path and succeed only when every piece is built
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
TOOLCHAIN="$HERE/../../cmake/mingw-w64-x86_64.cmake"
JOBS="$(nproc)"
TRIPLE=x86_64-w64-mingw32

# The versions come from the Linux build's own packages, so both builds use the same code.
version_of() { dpkg-query -W -f='${source:Version}' "$1"; }
QT_VERSION="$(version_of qt6-base-dev)"
QTMM_VERSION="$(version_of qt6-multimedia-dev)"
# Qt Multimedia's video shaders are baked with Qt Shader Tools, released with Qt itself (in the key with it).
QTST_VERSION="$(version_of qt6-shadertools-dev)"
SQLCIPHER_VERSION="$(version_of libsqlcipher-dev)"
OPENSSL_VERSION="$(version_of libssl-dev)"
ZLIB_VERSION="$(version_of zlib1g-dev)"
XLSX_VERSION="$(version_of libxlsxwriter-dev)"
GTEST_VERSION="$(version_of libgtest-dev)"
# Added to a sysroot after it was first made: its stamp carries its version, so a new ICU is built into
# the sysroot of the same key.
ICU_VERSION="$(version_of libicu-dev)"
# Raised when a piece is built differently, so that a cached sysroot of the old recipe is not reused.
RECIPE=1
KEY="$(printf '%s\n' "$RECIPE" "$QT_VERSION" "$QTMM_VERSION" "$SQLCIPHER_VERSION" "$OPENSSL_VERSION" \
    "$ZLIB_VERSION" "$XLSX_VERSION" "$GTEST_VERSION" | sha256sum | cut -c1-12)"
CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/varnelo"
SYSROOT="$CACHE/win64-sysroot-$KEY"
WORK="$CACHE/win64-work"

PIECES=(zlib openssl sqlcipher xlsxwriter-wide googletest "icu-${ICU_VERSION#*:}" qtbase qtshadertools qtmultimedia)
if [ "${1:-}" = "--path" ]; then
    echo "$SYSROOT"
    exit 0
fi
if [ "${1:-}" = "--cached" ]; then
    for piece in "${PIECES[@]}"; do
        [ -f "$SYSROOT/.stamps/$piece" ] || exit 1
    done
    echo "$SYSROOT"
    exit 0
fi

mkdir -p "$SYSROOT/bin" "$SYSROOT/lib" "$SYSROOT/include" "$SYSROOT/lib/pkgconfig" "$WORK" "$SYSROOT/.stamps"
log() { echo "sysroot: $*" >&2; }
done_already() { [ -f "$SYSROOT/.stamps/$1" ]; }
mark_done() { touch "$SYSROOT/.stamps/$1"; }

# The source package, unpacked once into the work folder; prints its folder.
source_of() {
    local package=$1 version=$2
    local folder="$WORK/src-$package-${version#*:}"
    if [ ! -d "$folder" ]; then
        local scratch="$WORK/fetch-$package"
        rm -rf "$scratch" && mkdir -p "$scratch"
        # A security update may have replaced the installed version's source: then the newest published
        # source of the same release that can be fetched is taken (and said).
        local candidate fetched=
        for candidate in "$version" $(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' |
            sort -r -V); do
            if (cd "$scratch" && apt-get source -qq "$package=$candidate" >/dev/null 2>&1); then
                fetched=$candidate
                break
            fi
            rm -rf "${scratch:?}"/*
        done
        if [ -z "$fetched" ]; then
            log "no source of $package could be fetched"
            exit 1
        fi
        [ "$fetched" = "$version" ] || log "$package $version is no longer published; built from $fetched"
        local unpacked
        unpacked="$(find "$scratch" -mindepth 1 -maxdepth 1 -type d | head -1)"
        mv "$unpacked" "$folder"
        rm -rf "$scratch"
    fi
    echo "$folder"
}

# A pkg-config file for a library of the sysroot, as the program's build looks for it:
#   pkg_config_file NAME DESCRIPTION VERSION REQUIRES LIBS INCLUDE_SUBFOLDER
pkg_config_file() {
    {
        echo "prefix=$SYSROOT"
        echo "Name: $1"
        echo "Description: $2"
        echo "Version: $3"
        [ -z "$4" ] || echo "Requires: $4"
        echo "Libs: -L\${prefix}/lib $5"
        echo "Cflags: -I\${prefix}/include$6"
    } >"$SYSROOT/lib/pkgconfig/$1.pc"
}

build_zlib() {
    done_already zlib && return
    log "zlib $ZLIB_VERSION"
    local src
    src="$(source_of zlib "$ZLIB_VERSION")"
    # A static library only: nothing ships a zlib DLL (Qt keeps its own copy). The source package leaves out
    # the Windows build files, so the library's sources are compiled as they are.
    local objects="$WORK/zlib-build"
    rm -rf "$objects" && mkdir -p "$objects"
    [ -f "$src/zconf.h" ] || cp "$src/zconf.h.in" "$src/zconf.h"
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
        trees uncompr zutil; do
        "$TRIPLE-gcc" -O2 -c "$src/$f.c" -o "$objects/$f.o"
    done
    "$TRIPLE-ar" rcs "$SYSROOT/lib/libz.a" "$objects"/*.o
    cp "$src"/zlib.h "$src"/zconf.h "$SYSROOT/include/"
    # minizip, as Debian builds it from zlib's contrib folder: a static library beside zlib.
    local mz="$WORK/minizip-build"
    rm -rf "$mz" && mkdir -p "$mz" "$SYSROOT/include/minizip"
    for f in ioapi unzip zip iowin32 mztools; do
        "$TRIPLE-gcc" -O2 -c "$src/contrib/minizip/$f.c" -I"$SYSROOT/include" -o "$mz/$f.o"
    done
    "$TRIPLE-ar" rcs "$SYSROOT/lib/libminizip.a" "$mz"/*.o
    cp "$src"/contrib/minizip/{ioapi,unzip,zip,iowin32,mztools}.h "$SYSROOT/include/minizip/"
    pkg_config_file minizip "zip and unzip on zlib" 1.1 zlib -lminizip /minizip
    pkg_config_file zlib "zlib compression library" 1.2.13 "" -lz ""
    mark_done zlib
}

build_openssl() {
    done_already openssl && return
    log "OpenSSL $OPENSSL_VERSION (libcrypto)"
    local src
    src="$(source_of openssl "$OPENSSL_VERSION")"
    (cd "$src" && ./Configure mingw64 --cross-compile-prefix="$TRIPLE-" --prefix="$SYSROOT" --libdir=lib \
        shared no-tests >/dev/null &&
        make -j"$JOBS" build_libs >/dev/null && make install_dev >/dev/null)
    cp "$src"/libcrypto-3-x64.dll "$SYSROOT/bin/"
    mark_done openssl
}

build_sqlcipher() {
    done_already sqlcipher && return
    log "SQLCipher $SQLCIPHER_VERSION"
    local src
    src="$(source_of sqlcipher "$SQLCIPHER_VERSION")"
    # The amalgamation is made with the host's tools; the library is then one file to cross-compile.
    if [ ! -f "$src/sqlite3.c" ]; then
        (cd "$src" && ./configure --enable-tempstore=yes CFLAGS="-DSQLITE_HAS_CODEC" >/dev/null &&
            make sqlite3.c >/dev/null)
    fi
    "$TRIPLE-gcc" -O2 -shared -o "$SYSROOT/bin/sqlcipher.dll" "$src/sqlite3.c" \
        -DSQLITE_HAS_CODEC -DSQLCIPHER_CRYPTO_OPENSSL -DSQLITE_TEMP_STORE=2 -DSQLITE_THREADSAFE=1 \
        -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_RTREE -DSQLITE_SECURE_DELETE \
        -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_ENABLE_DBSTAT_VTAB \
        -I"$SYSROOT/include" -L"$SYSROOT/lib" -lcrypto -Wl,--out-implib,"$SYSROOT/lib/libsqlcipher.dll.a"
    cp "$src/sqlite3.h" "$SYSROOT/include/sqlcipher-sqlite3.h"
    mark_done sqlcipher
}

cmake_build() {
    local name=$1 src=$2
    shift 2
    local build="$WORK/build-$name"
    rm -rf "$build"
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DVARNELO_SYSROOT="$SYSROOT" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$SYSROOT" "$@" >"$WORK/$name-configure.log"
    cmake --build "$build" --parallel "$JOBS" >"$WORK/$name-build.log"
    cmake --install "$build" >"$WORK/$name-install.log"
}

build_xlsxwriter() {
    # "-wide": built since the library opens its files by UTF-16 names (a sysroot with the old build gets this
    # one in its place).
    done_already xlsxwriter-wide && return
    log "libxlsxwriter $XLSX_VERSION (files opened by their UTF-8 names)"
    local src
    src="$(source_of libxlsxwriter "$XLSX_VERSION")"
    # Built with MinGW, the library opens the workbook and its parts with fopen(), which reads a name in the
    # system's ANSI code page: a workbook named 中奖名单.xlsx cannot be written on a Windows whose code page
    # has no Chinese. Its own Windows code takes UTF-8 names to _wfopen() and minizip's wide-name functions;
    # MinGW has both, so that code is used.
    perl -0pi -e 's/#ifdef __MINGW32__\n#undef _WIN32\n#endif\n//g' "$src/src/utility.c" "$src/src/packager.c"
    # On the sysroot's minizip, as Debian builds it: the program reads workbooks with the same minizip.
    cmake_build xlsxwriter "$src" -DBUILD_SHARED_LIBS=OFF \
        -DZLIB_ROOT="$SYSROOT" -DUSE_SYSTEM_MINIZIP=ON -DMINIZIP_INCLUDE_DIR="$SYSROOT/include" \
        -DMINIZIP_LIBRARY="$SYSROOT/lib/libminizip.a"
    pkg_config_file xlsxwriter "xlsx workbooks" 1.1.4 minizip -lxlsxwriter ""
    mark_done xlsxwriter-wide
}

build_googletest() {
    done_already googletest && return
    log "GoogleTest $GTEST_VERSION"
    cmake_build googletest "$(source_of googletest "$GTEST_VERSION")" -Dgtest_disable_pthreads=OFF
    mark_done googletest
}

# ICU's converters, for the Chinese code pages (Qt reads them only through ICU, which its build leaves
# out). Static libraries, with a data library of the four tables the converters need (420 KB instead of
# ICU's 30 MB). A cross build of ICU runs the tools of a build for this machine, made first.
build_icu() {
    local stamp="icu-${ICU_VERSION#*:}"
    done_already "$stamp" && return
    log "ICU $ICU_VERSION (the GB18030 and GBK converters)"
    local src host="$WORK/build-icu-host" cross="$WORK/build-icu"
    src="$(source_of icu "$ICU_VERSION")/source"
    local options=(--disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex)
    local version="${ICU_VERSION%%.*}"
    version="${version#*:}"
    # The release's prebuilt data, kept aside: the build for this machine packages all of it, the cross
    # build a subset made with that build's tools.
    local data="$src/data/in/icudt${version}l.dat" release="$WORK/icu-release" items="$WORK/icu-items"
    mkdir -p "$release"
    [ -f "$release/${data##*/}" ] || cp "$data" "$release/"
    cp "$release/${data##*/}" "$data"
    rm -rf "$host" "$cross" "$items" && mkdir -p "$host" "$cross" "$items"
    (cd "$host" && "$src/configure" "${options[@]}" >"$WORK/icu-host.log" 2>&1 &&
        make -j"$JOBS" >>"$WORK/icu-host.log" 2>&1)
    printf '%s\n' cnvalias.icu gb18030.cnv windows-936-2000.cnv ibm-1386_P100-2001.cnv >"$items/list.txt"
    local icupkg=("env" "LD_LIBRARY_PATH=$host/lib:$host/stubdata" "$host/bin/icupkg")
    "${icupkg[@]}" -x "$items/list.txt" -d "$items" "$release/${data##*/}"
    rm "$data"
    (cd "$items" && "${icupkg[@]}" -tl -s . -a list.txt new "$data")
    (cd "$cross" && "$src/configure" --host="$TRIPLE" --with-cross-build="$host" CC="$TRIPLE-gcc-posix" \
        CXX="$TRIPLE-g++-posix" \
        --prefix="$SYSROOT" --enable-static --disable-shared --disable-tools --with-data-packaging=static \
        "${options[@]}" >"$WORK/icu-cross.log" 2>&1 &&
        make -j"$JOBS" >>"$WORK/icu-cross.log" 2>&1 && make install >>"$WORK/icu-cross.log" 2>&1)
    # ICU's MinGW build names its static data library without the "lib" the linker looks for.
    cp "$cross/lib/sicudt.a" "$SYSROOT/lib/libsicudt.a"
    pkg_config_file icu-uc "ICU's common library" "$version" "" "-lsicuuc -lsicudt" " -DU_STATIC_IMPLEMENTATION"
    mark_done "$stamp"
}

# Qt's host tools (moc, rcc, uic, ...) are Debian's own, of the same version.
QT_HOST=(-DQT_HOST_PATH=/usr "-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake")

build_qtbase() {
    done_already qtbase && return
    log "Qt base $QT_VERSION (about 40 minutes of both cores)"
    cmake_build qtbase "$(source_of qt6-base "$QT_VERSION")" "${QT_HOST[@]}" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_WITH_PCH=OFF \
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_openssl=OFF -DFEATURE_testlib=ON -DINPUT_opengl=desktop
    mark_done qtbase
}

build_qtshadertools() {
    done_already qtshadertools && return
    log "Qt Shader Tools $QTST_VERSION"
    cmake_build qtshadertools "$(source_of qt6-shadertools "$QTST_VERSION")" "${QT_HOST[@]}" \
        -DCMAKE_PREFIX_PATH="$SYSROOT" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    mark_done qtshadertools
}

build_qtmultimedia() {
    done_already qtmultimedia && return
    log "Qt Multimedia $QTMM_VERSION"
    # The Windows backend (Media Foundation): Qt looks for its libraries by their Windows names, which
    # MinGW-w64 spells in lower case; on this case-sensitive system they are named for it.
    local wmf=()
    for library in Mf Mfuuid Mfplat Mfcore Propsys; do
        wmf+=("-DWMF_${library^^}_LIBRARY=/usr/$TRIPLE/lib/lib${library,,}.a")
    done
    # Its sources include some headers in mixed case (Windows finds them whatever the case); MinGW-w64's and
    # Qt's are in lower case.
    local aliases="$WORK/case-aliases"
    mkdir -p "$aliases"
    for header in Dbt.h Functiondiscoverykeys_devpkey.h InitGuid.h Mferror.h Mfidl.h Mfreadwrite.h Wmcodecdsp.h; do
        echo "#include <${header,,}>" >"$aliases/$header"
    done
    echo "#include <QtCore/qurl.h>" >"$aliases/QUrl.h"
    wmf+=("-DCMAKE_CXX_FLAGS=-I$aliases")
    cmake_build qtmultimedia "$(source_of qt6-multimedia "$QTMM_VERSION")" "${QT_HOST[@]}" "${wmf[@]}" \
        -DCMAKE_PREFIX_PATH="$SYSROOT" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_gstreamer=OFF \
        -DFEATURE_spatialaudio=OFF -DFEATURE_spatialaudio_quick3d=OFF
    mark_done qtmultimedia
}

# Qt's Chinese texts for its standard dialogs: architecture-free files, the same as the Linux build's.
copy_translations() {
    mkdir -p "$SYSROOT/translations"
    cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$SYSROOT/translations/"
}

started=$SECONDS
build_zlib
build_openssl
build_sqlcipher
build_xlsxwriter
build_googletest
build_icu
build_qtbase
build_qtshadertools
build_qtmultimedia
copy_translations
log "ready in $((SECONDS - started)) s"
echo "$SYSROOT"
