# The fence between the layers: a layer's sources find another layer's
# headers only through the include roots of the libraries they link
# (cmake/layers.cmake), so an include that names its file by a path that
# climbs out of its own folder ("../system/files/files.h") or from the root
# ("/work/x.h") would pass the fence unseen. This script, run by the build
# before any layer is compiled, fails on such an include:
#   cmake -DSOURCES="a.cpp;b.h" -DSTAMP=fence.stamp -P include_fence.cmake

set(breaches)
foreach(source IN LISTS SOURCES)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" path "${line}")
    if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/" OR path MATCHES "^[A-Za-z]:")
      list(APPEND breaches "${source}: #include \"${path}\"")
    endif()
  endforeach()
endforeach()
if(breaches)
  list(JOIN breaches "\n  " listed)
  message(FATAL_ERROR "An include climbs out of its layer; name the header by its folder (\"system/files/files.h\") "
                      "and link that folder's library:\n  ${listed}")
endif()
file(TOUCH "${STAMP}")
