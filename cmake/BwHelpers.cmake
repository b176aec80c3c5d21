# Shared CMake helpers.

# Adds every immediate subfolder of the current source folder that has a CMakeLists.txt,
# so a new area needs no edit of its parent.
function(bw_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# bw_embed_text(TARGET <target> FILE <data file> SYMBOL <c++ name> [NAMESPACE <ns>])
# Compiles a text data file into <target> as
#   extern const char <ns>::<SYMBOL>[];  (the file's exact bytes, NUL-terminated)
#   extern const std::size_t <ns>::<SYMBOL>_size;
# declared by the generated header <SYMBOL>.h in the target's include path.
function(bw_embed_text)
  cmake_parse_arguments(E "" "TARGET;FILE;SYMBOL;NAMESPACE" "" ${ARGN})
  if(NOT E_NAMESPACE)
    set(E_NAMESPACE bw_data)
  endif()
  get_filename_component(abs ${E_FILE} ABSOLUTE)
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  set(out_cpp ${outdir}/${E_SYMBOL}.cpp)
  set(out_h ${outdir}/${E_SYMBOL}.h)
  add_custom_command(
    OUTPUT ${out_cpp} ${out_h}
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT_CPP=${out_cpp} -DOUT_H=${out_h}
            -DSYMBOL=${E_SYMBOL} -DNS=${E_NAMESPACE} -P ${BW_CMAKE_DIR}/EmbedText.cmake
    DEPENDS ${abs} ${BW_CMAKE_DIR}/EmbedText.cmake
    COMMENT "Embedding ${E_FILE}")
  target_sources(${E_TARGET} PRIVATE ${out_cpp} ${out_h})
  target_include_directories(${E_TARGET} PUBLIC ${outdir})
endfunction()

set(BW_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")

# bw_add_gtest(<name> SOURCES ... LIBS ...): a GoogleTest program registered with CTest.
function(bw_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "BW_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
