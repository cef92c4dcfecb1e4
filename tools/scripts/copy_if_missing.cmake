# cmake -DSOURCE=a -DTARGET=b -P copy_if_missing.cmake: copies a to b unless b exists.
if(NOT EXISTS "${TARGET}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
