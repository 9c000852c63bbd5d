# Build-time enciphering of the program's own literal texts.
#
#   lyra_encipher_texts(TARGET <target> INPUT <file.texts> NAMESPACE <C++ namespace> [KEY text|second])
#
# Reads the plain texts of <file.texts> (UTF-8 lines "Name = text"; format described at
# the top of texts/EncipherTextsTool.cpp), enciphers each with the built-in TextKey
# (KEY text, the default) or the second key (KEY second), and generates
# <basename>_texts.h in <target>'s build include folder, added to <target>'s include
# path (PUBLIC):
#
#   namespace <NS> { inline constexpr char Name[] = "<upper-case hex>"; }
#
# Read a text at the moment of use with Plain(NS::Name) / PlainWithSecondKey(NS::Name)
# from PlainText.h (link lyra_texts). Call it in the CMakeLists that defines <target>
# (a static library or executable; not an INTERFACE library). Example, in library/:
#
#   lyra_encipher_texts(TARGET lyra_library INPUT library.texts NAMESPACE LibraryTexts)
#   ... #include "library_texts.h"   QString sql = Plain(LibraryTexts::SelectGenres);
#
# The enciphering tool is a small host program built once from texts/Cipher.cpp.

include_guard(GLOBAL)

# Defines the host tool the first time it is needed.
function(_lyra_encipher_texts_tool)
  if(TARGET lyra_encipher_texts_tool)
    return()
  endif()
  set(texts_dir "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../texts")
  add_executable(lyra_encipher_texts_tool
    ${texts_dir}/EncipherTextsTool.cpp
    ${texts_dir}/Cipher.cpp)
  target_include_directories(lyra_encipher_texts_tool PRIVATE ${texts_dir})
  target_link_libraries(lyra_encipher_texts_tool PRIVATE Qt6::Core)
  set_target_properties(lyra_encipher_texts_tool PROPERTIES
    AUTOMOC OFF
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endfunction()

function(lyra_encipher_texts)
  cmake_parse_arguments(ET "" "TARGET;INPUT;NAMESPACE;KEY" "" ${ARGN})
  if(NOT ET_TARGET OR NOT ET_INPUT OR NOT ET_NAMESPACE)
    message(FATAL_ERROR "lyra_encipher_texts: TARGET, INPUT and NAMESPACE are required")
  endif()
  if(NOT TARGET ${ET_TARGET})
    message(FATAL_ERROR "lyra_encipher_texts: no target '${ET_TARGET}'")
  endif()
  get_target_property(target_type ${ET_TARGET} TYPE)
  if(target_type STREQUAL "INTERFACE_LIBRARY")
    message(FATAL_ERROR "lyra_encipher_texts: '${ET_TARGET}' is an INTERFACE library; make it STATIC first")
  endif()
  if(NOT ET_KEY)
    set(ET_KEY text)
  endif()
  if(NOT ET_KEY MATCHES "^(text|second)$")
    message(FATAL_ERROR "lyra_encipher_texts: KEY must be 'text' or 'second', not '${ET_KEY}'")
  endif()

  _lyra_encipher_texts_tool()
  get_filename_component(input "${ET_INPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(base "${input}" NAME_WE)
  set(include_dir "${CMAKE_CURRENT_BINARY_DIR}/${ET_TARGET}_texts_include")
  set(header "${include_dir}/${base}_texts.h")

  add_custom_command(
    OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${include_dir}
    COMMAND lyra_encipher_texts_tool ${ET_KEY} ${ET_NAMESPACE} ${input} ${header}
    DEPENDS lyra_encipher_texts_tool ${input}
    COMMENT "Enciphering texts of ${base}.texts"
    VERBATIM)
  target_sources(${ET_TARGET} PRIVATE ${header})
  target_include_directories(${ET_TARGET} PUBLIC ${include_dir})
endfunction()
