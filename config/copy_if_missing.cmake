# cmake -DFILES=a;b -DDIR=dir -P copy_if_missing.cmake
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  if(NOT EXISTS "${DIR}/${name}")
    file(COPY ${file} DESTINATION ${DIR})
  endif()
endforeach()
