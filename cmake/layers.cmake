# The layers of the project are libraries linked in one direction. Each
# folder's headers are included as "folder/name.h", and only a target that
# links the folder's library finds them: the library's include root is a
# folder of the build tree that holds nothing but a link to the source
# folder. A wrong include (the core reaching for the system layer, a front
# end for the core's internals) fails to build.
#
#   naldrix_layer(TARGET FOLDER [PUBLIC|PRIVATE] SOURCES...)
#
# makes the static library TARGET of FOLDER's SOURCES (FOLDER may lie in
# another, as system/files does: its headers are "system/files/name.h"); PUBLIC lets the
# libraries and programs that link it see FOLDER's headers, PRIVATE keeps
# them to TARGET itself.
function(naldrix_layer target folder visibility)
  add_library(${target} STATIC ${ARGN})
  naldrix_include_root(${target} ${folder} ${visibility})
  add_dependencies(${target} naldrix_include_fence)
endfunction()

# The check that no source names a header by a path that climbs out of its
# folder (cmake/include_fence.cmake), over the sources of every layer and
# front end; it runs again whenever one of them changes.
function(naldrix_include_fence)
  set(folders include system pec machine_previews pes drawing render texts file_conversion app batch linux_thumbnailer
      explorer web/wasm)
  set(sources)
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h
         ${PROJECT_SOURCE_DIR}/${folder}/*.def)
    list(APPEND sources ${found})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/include_fence.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DSOURCES=${sources}" -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/include_fence.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/include_fence.cmake
    COMMENT "Checking that no include climbs out of its layer"
    VERBATIM
  )
  add_custom_target(naldrix_include_fence DEPENDS ${stamp})
endfunction()

# Gives TARGET the include root of FOLDER.
function(naldrix_include_root target folder visibility)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${visibility} ${root})
endfunction()

# The converter core: no exceptions, and coverage feedback for the fuzzer.
function(naldrix_core_options target)
  target_compile_options(${target} PRIVATE -fno-exceptions)
  if(NALDRIX_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
