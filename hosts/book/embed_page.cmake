# Turns the book page into a C++ string, so the desktop program can write it
# beside a book without finding files of its own at run time.
file(READ "${INPUT}" page)
string(FIND "${page}" ")BOOKPAGE\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds the raw string's closing mark")
endif()
file(WRITE "${OUTPUT}.new"
    "// Generated from hosts/book/page/book.html by hosts/book/embed_page.cmake.\n"
    "#include \"hosts/book/BookPageTemplate.h\"\n\n"
    "namespace hosts::book {\n\nconst char* const kBookPageHtml = R\"BOOKPAGE(${page})BOOKPAGE\";\n\n}  // namespace hosts::book\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
