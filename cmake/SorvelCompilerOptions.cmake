# Warnings and sanitizers applied to every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic)
if(SORVEL_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

if(SORVEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Qt: no implicit string conversions from char*, so every text has a stated encoding.
add_compile_definitions(QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_KEYWORDS)

# Deliverable libraries are shared; internal helpers are static but position independent.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
