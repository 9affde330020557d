# The program's layers. Each folder of src/ is a static library that lists or globs only its own
# files, and its headers are included as "<folder>/<file>.h". That name resolves only through an
# include folder of the library's own, which CMake makes in the build tree
# (layer-include/<library>/<folder>, a link to the source folder) and hands to the targets that
# link the library; src/ itself is on no include path. So a file that includes a header of a
# layer its target does not link fails to build (tests/layers/CMakeLists.txt shows it does).
#
#   quizmere_layer(<library> [SOURCES <files>...] [HEADERS <headers>...] [FORMS <forms>...])
#
# SOURCES: the library's files (default: every .cpp and .h of the folder). HEADERS: the only
# headers of the folder that its include folder shows (default: the whole folder), for a folder
# that holds two libraries. FORMS: the window layouts of resources/ui/ that its windows inherit;
# the users of the library see the form classes that uic makes of them (ui_<form>.h) as well.
function(quizmere_layer library)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;HEADERS;FORMS")
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/layer-include/${library})
  set(sources ${layer_SOURCES})
  if(NOT sources)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_library(${library} STATIC ${sources})
  if(layer_HEADERS)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB linked ${root}/${folder}/*)
    foreach(link ${linked})  # a header taken off the list goes from the include folder too
      get_filename_component(header ${link} NAME)
      if(IS_SYMLINK ${link} AND NOT header IN_LIST layer_HEADERS)
        file(REMOVE ${link})
      endif()
    endforeach()
    foreach(header ${layer_HEADERS})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endforeach()
  else()
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${library} PUBLIC ${root})
  if(layer_FORMS)
    list(TRANSFORM layer_FORMS PREPEND ${PROJECT_SOURCE_DIR}/resources/ui/)
    target_sources(${library} PRIVATE ${layer_FORMS})
    set_target_properties(${library} PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/resources/ui)
    target_include_directories(${library} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${library}_autogen/include)
  endif()
endfunction()

# The object libraries that qt_add_resources makes beside a layer hold compiled resources only:
# no moc or uic runs for them (uic would generate the layer's forms a second time).
function(quizmere_plain_resources)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
  endforeach()
endfunction()
