# Added to a tree's build by scripts/annexes-identical.sh
# (-DCMAKE_PROJECT_INCLUDE=...): the annexes' fingerprint program, built
# against whichever tree is configured.
add_executable(annexes_fingerprint EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/annexes-fingerprint.cpp)
target_link_libraries(annexes_fingerprint PRIVATE divuv_app divuv_dbgen)
set_target_properties(annexes_fingerprint PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
