# The layering of the sources, and its check.
#
# A file's layer is its folder under src/. It may include (with quotes) only
# headers of the folders its row names, and headers beside itself. The rows,
# lowest layer first:
#
#   engine                                    the engine layer
#   sdk                                       sandbox substitutes of outside services
#   services, ads                             the package; these two use each other
#   core, store, clock, player, tutorial, ui  the game's subsystems
#   scenes                                    the scene builders
#   app                                       the program and the headless front end
#   window                                    the desktop window
#
# Library headers have owners too: SQLite, Recast and Detour are the engine's;
# SDL, OpenGL, Dear ImGui and stb are the window's. Tests of the engine
# (tests/engine) see only the engine, its libraries and the tests' support.
#
# Used two ways:
#   include(cmake/Layers.cmake) + jy_check_layers(ROOT)   at configure time
#   cmake -DJY_ROOT=ROOT -P cmake/Layers.cmake            the `layering` test
# Either way every wrong include is listed as "FILE: includes HEADER", one a
# line, and the check fails.

cmake_policy(VERSION 3.25)

set(_jy_engine engine)
set(_jy_package ${_jy_engine} sdk services ads)
set(_jy_game ${_jy_package} core store clock player tutorial ui)
set(JY_LAYER_engine ${_jy_engine})
set(JY_LAYER_sdk engine sdk)
set(JY_LAYER_services ${_jy_package})
set(JY_LAYER_ads ${_jy_package})
foreach(_l core store clock player tutorial ui)
  set(JY_LAYER_${_l} ${_jy_game})
endforeach()
set(JY_LAYER_scenes ${_jy_game} scenes)
set(JY_LAYER_app ${JY_LAYER_scenes} app)
set(JY_LAYER_window ${JY_LAYER_app} window)
set(JY_LAYER_tests_engine engine support)

# Library headers (the start of the name inside <>) and the one layer that
# may include them.
set(JY_LIBRARY_HEADERS sqlite3 Recast Detour SDL GL/ imgui backends/ stb_)
set(JY_LIBRARY_OWNER_sqlite3 engine)
set(JY_LIBRARY_OWNER_Recast engine)
set(JY_LIBRARY_OWNER_Detour engine)
set(JY_LIBRARY_OWNER_SDL window)
set(JY_LIBRARY_OWNER_GL/ window)
set(JY_LIBRARY_OWNER_imgui window)
set(JY_LIBRARY_OWNER_backends/ window)
set(JY_LIBRARY_OWNER_stb_ window)

# The wrong includes of one file, appended to the list named by out_var.
function(_jy_check_file root file layer out_var)
  set(found ${${out_var}})
  file(RELATIVE_PATH rel ${root} ${file})
  set(library_layer ${layer})
  if(layer STREQUAL tests_engine)
    set(library_layer engine)  # the engine's tests may reach its libraries
  endif()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(header ${CMAKE_MATCH_1})
      if(header MATCHES "\\.\\.")
        list(APPEND found "${rel}: includes ${header} (a path out of its folder)")
      elseif(header MATCHES "^([^/]+)/")
        set(folder ${CMAKE_MATCH_1})
        if(NOT folder IN_LIST JY_LAYER_${layer})
          get_filename_component(dir ${file} DIRECTORY)
          # A header in a subfolder beside the file is its own.
          if(NOT EXISTS ${dir}/${header})
            list(APPEND found "${rel}: includes ${header}")
          endif()
        endif()
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(header ${CMAKE_MATCH_1})
      foreach(lib IN LISTS JY_LIBRARY_HEADERS)
        string(FIND "${header}" "${lib}" at)
        if(at EQUAL 0 AND NOT library_layer STREQUAL JY_LIBRARY_OWNER_${lib})
          list(APPEND found "${rel}: includes <${header}>")
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# Every wrong include under root/src and root/tests/engine, into out_var.
function(jy_layer_violations root out_var)
  set(found)
  file(GLOB layers LIST_DIRECTORIES true RELATIVE ${root}/src ${root}/src/*)
  foreach(layer IN LISTS layers)
    if(NOT IS_DIRECTORY ${root}/src/${layer})
      continue()
    endif()
    file(GLOB_RECURSE files ${root}/src/${layer}/*.h ${root}/src/${layer}/*.cpp)
    if(NOT DEFINED JY_LAYER_${layer})
      list(APPEND found "src/${layer}: a folder with no row in cmake/Layers.cmake")
      continue()
    endif()
    foreach(f IN LISTS files)
      _jy_check_file(${root} ${f} ${layer} found)
    endforeach()
  endforeach()
  file(GLOB_RECURSE files ${root}/tests/engine/*.h ${root}/tests/engine/*.cpp)
  foreach(f IN LISTS files)
    _jy_check_file(${root} ${f} tests_engine found)
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

function(jy_check_layers root)
  jy_layer_violations(${root} found)
  if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR "includes against the layering (cmake/Layers.cmake):\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT JY_ROOT)
    message(FATAL_ERROR "usage: cmake -DJY_ROOT=DIR -P Layers.cmake")
  endif()
  jy_check_layers(${JY_ROOT})
endif()
