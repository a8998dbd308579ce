# Added to a tree's build by scripts/annexes-identical.sh
# (-DCMAKE_PROJECT_INCLUDE=...): the TC-01 fingerprint program, built against
# whichever tree is configured.
add_executable(tc01_fingerprint ${CMAKE_CURRENT_LIST_DIR}/tc01-fingerprint.cpp)
target_link_libraries(tc01_fingerprint PRIVATE divuv_app divuv_dbgen)
set_target_properties(tc01_fingerprint PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
