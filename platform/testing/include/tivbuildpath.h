/* Paths that the build hands a test or a tool at run time: data folders in the checkout,
 * programs and libraries in the build folder. CMake's tiv_build_paths() defines each NAME as
 * tiv_build_path("NAME") and writes the table into the build folder, so that no object
 * carries a path of the checkout and a compiler cache serves a clone in another folder. */
#ifndef TIV_BUILD_PATH_H
#define TIV_BUILD_PATH_H

#ifdef __cplusplus
extern "C" {
#endif

/* The path that the build gave for NAME. A name the table lacks, or no table above the
 * executable, stops the program with a message. */
const char* tiv_build_path(const char* name);

#ifdef __cplusplus
}
#endif

#endif
