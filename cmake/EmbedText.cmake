# Writes OUT_CPP/OUT_H holding the bytes of IN as a C string named NS::SYMBOL.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR bytes "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
# Break the initializer into lines to keep compilers happy.
string(REGEX REPLACE "((('[^']+'),){32})" "\\1\n" body "${body}")
file(WRITE ${OUT_H} "#pragma once\n#include <cstddef>\nnamespace ${NS} {\nextern const char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}_size;\n}\n")
file(WRITE ${OUT_CPP} "#include \"${SYMBOL}.h\"\nnamespace ${NS} {\nconst char ${SYMBOL}[] = {\n${body}0};\nconst std::size_t ${SYMBOL}_size = ${bytes};\n}\n")
