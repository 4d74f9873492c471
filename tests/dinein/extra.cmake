# The fake ESC/POS printer kitchen tickets are sent to.
target_link_libraries(test_${area} PRIVATE escposfake)
