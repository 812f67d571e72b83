# The layering check: the real tree has no wrong include, and on a small
# fixture tree the check lists exactly the includes that go the wrong way
# (and none of the allowed ones).
#   cmake -DJY_SOURCE=ROOT -P tests/layering/LayeringTest.cmake
include(${JY_SOURCE}/cmake/Layers.cmake)

jy_layer_violations(${JY_SOURCE} found)
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "the tree has includes against the layering:\n  ${text}")
endif()

set(expected
  "src/app/Wrong.h: includes <GL/glcorearb.h>"
  "src/app/Wrong.h: includes window/Window.h"
  "src/engine/Wrong.h: includes ../app/App.h (a path out of its folder)"
  "src/engine/Wrong.h: includes <SDL2/SDL.h>"
  "src/engine/Wrong.h: includes core/Types.h"
  "src/misc: a folder with no row in cmake/Layers.cmake"
  "src/scenes/Wrong.h: includes <imgui.h>"
  "src/scenes/Wrong.h: includes app/App.h"
  "src/sdk/Wrong.h: includes services/Analytics.h"
  "src/services/Wrong.h: includes core/Types.h"
  "src/store/Wrong.h: includes <sqlite3.h>"
  "src/store/Wrong.h: includes app/App.h"
  "src/store/Wrong.h: includes scenes/Trellwick.h"
  "tests/engine/WrongTest.cpp: includes store/Customer.h")
jy_layer_violations(${JY_SOURCE}/tests/layering/fixture found)
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  list(JOIN found "\n  " got)
  list(JOIN expected "\n  " want)
  message(FATAL_ERROR "the check of the fixture tree listed\n  ${got}\ninstead of\n  ${want}")
endif()
