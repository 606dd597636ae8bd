# Our libraries are static where the app is built for use (scripts/run). Where
# the tests are built they are shared (ZAVRI_SHARED_LIBS): every test program
# links most of the libraries, and linked statically each one carried its own
# copy of them with their debug information and sanitizer data (about 100 MB
# a program, 8 GB for the test build); shared, each library is on disk once.
option(ZAVRI_SHARED_LIBS "Build our libraries as shared libraries (the test build)" ${ZAVRI_TESTS})
if(ZAVRI_SHARED_LIBS)
  set(ZAVRI_LIBRARY_TYPE SHARED)
else()
  set(ZAVRI_LIBRARY_TYPE STATIC)
endif()

# Their relative relocations packed (where the linker can): the sanitizers'
# data is mostly addresses, and unpacked their relocations took as much room
# as the code, and time at every test program's start.
if(ZAVRI_SHARED_LIBS)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" ZAVRI_LINKER_RELR)
  if(ZAVRI_LINKER_RELR)
    add_link_options(-Wl,-z,pack-relative-relocs)
  endif()
endif()

# The backing library of a QML module, made before qt_add_qml_module. Its
# plugin stays a static plugin either way, so that programs keep naming it
# with Q_IMPORT_QML_PLUGIN and find the module's files under qrc:/qt/qml.
function(zavri_add_qml_library target)
  qt_add_library(${target} ${ZAVRI_LIBRARY_TYPE})
  if(ZAVRI_SHARED_LIBS)
    qt_add_library(${target}plugin STATIC)
    target_compile_definitions(${target}plugin PRIVATE QT_STATICPLUGIN)
  endif()
endfunction()

# Links the static plugins of the QML modules that target's screens load.
# With shared libraries they go only into the programs linking target: a
# program and a library that both held a plugin would register it twice.
function(zavri_link_qml_plugins target)
  if(ZAVRI_SHARED_LIBS)
    foreach(plugin IN LISTS ARGN)
      target_link_libraries(${target} INTERFACE "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${plugin}>")
    endforeach()
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()
