# The fake ESC/POS printer the printer tests print to.
target_link_libraries(test_${area} PRIVATE escposfake)
