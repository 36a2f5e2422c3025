# A private bus with one stand-in service (Python with GLib's D-Bus) on it, for
# the tests of the program's D-Bus clients. Each such test folder includes this
# file; the library is made by the first.
if(NOT TARGET vardelin_test_private_bus)
  find_package(Qt6 REQUIRED COMPONENTS DBus Test)
  add_library(vardelin_test_private_bus STATIC ${CMAKE_CURRENT_LIST_DIR}/PrivateBusService.cpp)
  target_include_directories(vardelin_test_private_bus PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(vardelin_test_private_bus PRIVATE
    VARDELIN_PRIVATE_BUS="${CMAKE_CURRENT_LIST_DIR}")
  target_link_libraries(vardelin_test_private_bus PUBLIC Qt6::DBus Qt6::Test GTest::gtest)
  vardelin_warnings(vardelin_test_private_bus)
endif()
