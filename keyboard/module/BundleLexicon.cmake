# cmake -DSOURCE=... -DDESTINATION=... -DCOMPILER=... -P BundleLexicon.cmake: copies the word list into the
# bundle when the source exists (it may not be written yet; otherwise the destination is left alone), and
# has COMPILER (zerapi-lexicon) write its compiled cache beside the copy whenever the copy or the compiler
# is newer than the cache. A list the compiler rejects keeps no cache: the keyboard reads the JSON, as it
# does for any cache that is missing, stale or damaged.
if(EXISTS "${SOURCE}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${SOURCE}" "${DESTINATION}")
endif()
if(NOT EXISTS "${DESTINATION}" OR NOT COMPILER)
  return()
endif()
set(cache "${DESTINATION}.cache")
if(NOT EXISTS "${cache}" OR "${DESTINATION}" IS_NEWER_THAN "${cache}" OR "${COMPILER}" IS_NEWER_THAN "${cache}")
  execute_process(COMMAND "${COMPILER}" compile "${DESTINATION}"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    file(REMOVE "${cache}")
    message(WARNING "The word list's cache was not written (the keyboard reads the JSON):\n${error}")
  endif()
endif()
