# Writes OUT, a header defining PELKA_CODE_FORMAT_KEY: a hash of the instruction set's and the code
# generator's sources (FILES, separated by commas). Class files are kept under this key, so a player never loads
# code that a build with another instruction set or generator wrote.
set(text "")
string(REPLACE "," ";" FILES "${FILES}")
foreach(file IN LISTS FILES)
  file(READ ${file} content)
  string(APPEND text "${file}\n${content}")
endforeach()
string(SHA256 hash "${text}")
string(SUBSTRING ${hash} 0 16 key)
file(WRITE ${OUT} "#define PELKA_CODE_FORMAT_KEY \"${key}\"\n")
