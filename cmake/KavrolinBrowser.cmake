# How the browser build links the game into a page: kavrolin.js and
# kavrolin.wasm, the asset root packed as the page's preloaded data
# (kavrolin.data), the data folder in the browser's IndexedDB.
set(KAVROLIN_WEB_ASSETS "" CACHE PATH "The asset root a native build made (its assets folder)")
if(NOT EXISTS "${KAVROLIN_WEB_ASSETS}/tpack")
  message(FATAL_ERROR "KAVROLIN_WEB_ASSETS must name a built asset root (scripts/web builds one)")
endif()
set_target_properties(kavrolin PROPERTIES SUFFIX ".js")
# SDL's sound code calls dynCall from its script processor. A response file
# carries the name: no shell between here and emcc eats its "$".
file(WRITE ${CMAKE_BINARY_DIR}/browser-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$dynCall\n")
target_link_options(kavrolin PRIVATE "@${CMAKE_BINARY_DIR}/browser-link.rsp")
target_link_options(kavrolin PRIVATE
  "SHELL:--preload-file ${KAVROLIN_WEB_ASSETS}@/assets"
  # The page's own script (web/) starts the game once the data folder is read.
  -sMODULARIZE=1 -sEXPORT_NAME=createKavrolin -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=callMain,FS,ENV,addRunDependency,removeRunDependency
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sMAXIMUM_MEMORY=1073741824
  -sPTHREAD_POOL_SIZE=6 -sFETCH=1 -lidbfs.js
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sTOTAL_STACK=1048576 -sDEFAULT_PTHREAD_STACK_SIZE=1048576)
