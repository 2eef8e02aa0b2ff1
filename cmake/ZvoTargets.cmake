# The two kinds of library of the project. A Core-only library links Qt Core and no GUI
# module; a header of Qt Gui or Qt Widgets reached from it stops the build (the headers under
# cmake/corelayer come first on its include path). A GUI library may use widgets.
#
#   zvo_core_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
#   zvo_gui_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
#
# Each gets the ALIAS zvo::<name> and its own folder as public include directory.

function(_zvo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(zvo_${name} STATIC ${ARG_SOURCES})
  add_library(zvo::${name} ALIAS zvo_${name})
  target_include_directories(zvo_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(zvo_${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

function(zvo_core_library name)
  _zvo_library(${name} ${ARGN})
  target_link_libraries(zvo_${name} PUBLIC Qt6::Core)
  target_include_directories(zvo_${name} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/corelayer)
  set_property(GLOBAL APPEND PROPERTY ZVO_CORE_LIBRARIES zvo_${name})
endfunction()

function(zvo_gui_library name)
  _zvo_library(${name} ${ARGN})
  target_link_libraries(zvo_${name} PUBLIC Qt6::Widgets)
endfunction()
