# The fake ESC/POS printer the cash drawer is opened on.
target_link_libraries(test_${area} PRIVATE escposfake)
