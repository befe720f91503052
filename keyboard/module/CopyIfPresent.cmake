# cmake -DSOURCE=... -DDESTINATION=... -P CopyIfPresent.cmake: copies when the source exists (the
# lexicon may not be written yet), otherwise leaves the destination alone.
if(EXISTS "${SOURCE}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${SOURCE}" "${DESTINATION}")
endif()
