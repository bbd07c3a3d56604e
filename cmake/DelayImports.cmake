# System libraries that the plug-in needs only for some of its windows (common controls, the
# file dialog, the bar's transparent copy, the tag readers' strings) are loaded on their first
# call instead of with the plug-in, so Winamp's start does not wait for them. MinGW's linker has no
# delay-load switch: dlltool makes a delay-load import library from the names of MinGW's own import
# library, and linking it before the usual one takes the functions from it.

# lyrane_delayed_import(NAME): the imported target lyrane_delayed_NAME, an import library of NAME.dll
# whose functions load it on their first call (the loader helper comes from MinGW's runtime).
function(lyrane_delayed_import name)
  set(tgt lyrane_delayed_${name})
  if(TARGET ${tgt})
    return()
  endif()
  find_library(LYRANE_IMPLIB_${name} NAMES lib${name}.a REQUIRED)
  set(dir ${CMAKE_BINARY_DIR}/delayed)
  set(def ${dir}/${name}.def)
  set(lib ${dir}/lib${name}_delayed.a)
  if(NOT EXISTS ${lib} OR ${LYRANE_IMPLIB_${name}} IS_NEWER_THAN ${lib})
    execute_process(COMMAND ${CMAKE_NM} ${LYRANE_IMPLIB_${name}} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    # Each function's thunk is a text symbol named as the function (x86_64 names are undecorated).
    string(REGEX MATCHALL "[0-9a-fA-F]+ T [^\r\n]+" thunks "${symbols}")
    set(exports "")
    foreach(t IN LISTS thunks)
      string(REGEX REPLACE "^[0-9a-fA-F]+ T " "" fn "${t}")
      string(APPEND exports "  ${fn}\n")
    endforeach()
    if(exports STREQUAL "")
      message(FATAL_ERROR "No functions found in ${LYRANE_IMPLIB_${name}}")
    endif()
    file(MAKE_DIRECTORY ${dir})
    file(WRITE ${def} "LIBRARY ${name}.dll\nEXPORTS\n${exports}")
    execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${name}.dll --output-delaylib ${lib}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
  add_library(${tgt} STATIC IMPORTED GLOBAL)
  set_target_properties(${tgt} PROPERTIES IMPORTED_LOCATION ${lib})
endfunction()

# The 32-bit delay-load libraries of this dlltool leave their address table empty in the image, so
# the first call jumps to address 0: the i686 build imports the libraries as usual, under the same
# target names.
if(WIN32)
  foreach(name comctl32 comdlg32 msimg32 oleaut32)
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
      add_library(lyrane_delayed_${name} INTERFACE)
      target_link_libraries(lyrane_delayed_${name} INTERFACE ${name})
    else()
      lyrane_delayed_import(${name})
    endif()
  endforeach()
endif()
