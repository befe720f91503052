# Linking the platform as one shared library, and the keyboard as a module on top of it.
#
# The platform layers are static libraries (tests link them directly). A host that loads the keyboard
# module must not end up with two copies of them, one in the executable and one in the module: there
# would be two main queues, two screens and two haptics counters. So the host side links
# libzerapi-platform.so, made from the objects of the platform libraries, and the module links the same
# shared library plus the objects of the keyboard's own libraries, never the static platform libraries.

set_property(GLOBAL PROPERTY ZK_PLATFORM_LIBRARIES zk_foundation zk_ui zk_host zk_render)

# The zk_* static libraries reachable from `roots` through their link libraries, roots included.
function(zk_static_closure out)
  set(result "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue lib)
    if(lib IN_LIST result OR NOT TARGET ${lib} OR NOT lib MATCHES "^zk_")
      continue()
    endif()
    get_target_property(type ${lib} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "OBJECT_LIBRARY")
      continue()
    endif()
    list(APPEND result ${lib})
    get_target_property(deps ${lib} LINK_LIBRARIES)
    if(deps)
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Adds to `target` the objects of the zk_* static libraries reachable from `roots` except those in
# `exclude` (a list variable name), and links every other library they need. Call it only once all
# targets are complete (cmake_language(DEFER ...)).
function(zk_link_objects target exclude)
  zk_static_closure(libs ${ARGN})
  foreach(lib IN LISTS libs)
    if(lib IN_LIST ${exclude})
      continue()
    endif()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
    get_target_property(deps ${lib} LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      if(NOT dep MATCHES "^zk_" AND NOT dep STREQUAL "deps-NOTFOUND")
        target_link_libraries(${target} PRIVATE ${dep})
      endif()
    endforeach()
  endforeach()
endfunction()

function(zk_platform_closure out)
  get_property(platform GLOBAL PROPERTY ZK_PLATFORM_LIBRARIES)
  zk_static_closure(result ${platform})
  set(${out} ${result} PARENT_SCOPE)
endfunction()
