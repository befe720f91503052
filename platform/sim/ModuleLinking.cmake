# Linking the platform as one shared library, and the keyboard as a module on top of it.
#
# The platform layers are static libraries (tests link them directly). A host that loads the keyboard
# module must not end up with two copies of them, one in the executable and one in the module: there
# would be two main queues, two screens and two haptics counters. So the host side links
# libzerapi-platform.so, made from the objects of the platform libraries, and the module links the same
# shared library plus the objects of the keyboard's own libraries, never the static platform libraries.

set_property(GLOBAL PROPERTY ZK_PLATFORM_LIBRARIES zk_foundation zk_ui zk_host zk_render)

# Adds to `target` the objects of `library` and of the zk_* static libraries it links (except the
# platform ones when `skip_platform` is TRUE), and links every non-zk library they need. Call it only
# once all targets are complete (cmake_language(DEFER ...)).
function(zk_link_objects_of target library skip_platform)
  get_property(done TARGET ${target} PROPERTY ZK_OBJECTS_LINKED)
  if(library IN_LIST done)
    return()
  endif()
  set_property(TARGET ${target} APPEND PROPERTY ZK_OBJECTS_LINKED ${library})
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${library}>)
  get_property(platform GLOBAL PROPERTY ZK_PLATFORM_LIBRARIES)
  get_target_property(deps ${library} LINK_LIBRARIES)
  if(NOT deps)
    return()
  endif()
  foreach(dep IN LISTS deps)
    if(dep IN_LIST platform AND skip_platform)
      continue()
    endif()
    if(TARGET ${dep} AND dep MATCHES "^zk_")
      get_target_property(type ${dep} TYPE)
      if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
        zk_link_objects_of(${target} ${dep} ${skip_platform})
        continue()
      endif()
    endif()
    target_link_libraries(${target} PRIVATE ${dep})
  endforeach()
endfunction()
