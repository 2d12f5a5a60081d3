# Fails when PROGRAM needs Qt Gui or Qt Widgets, directly or through another
# library: the core and its tests run without a display.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${PROGRAM}
     RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
foreach(lib IN LISTS resolved unresolved)
  if(lib MATCHES "Qt6(Gui|Widgets)")
    message(FATAL_ERROR "${PROGRAM} needs ${lib}")
  endif()
endforeach()
message(STATUS "${PROGRAM}: no Qt Gui or Widgets")
