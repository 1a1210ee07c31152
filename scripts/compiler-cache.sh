# Sourced by the build scripts: with ccache installed, every build tree of every clone on this
# machine shares one compiler cache. Paths inside the checkout are hashed relative to it, so a
# fresh clone in another folder (as CI makes) reuses what an earlier build compiled.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
